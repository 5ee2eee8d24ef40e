/*
 * Pins down how Args, a list of key and value pairs with a fixed capacity, stores, finds and
 * rewrites its pairs. Keys match by address; the two style keys gather bits in one pair, while
 * other keys get a new pair on each set() and get() reads the first. Further tests fill the list
 * to its limit and empty it, then run the two steps that rework a filled list,
 * convertDialogUnits() and applyStyles(). The last ones check the Key vocabulary itself.
 */
#include "foundation/Args.h"
#include "foundation/Platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <set>
#include <string>

namespace {

using namespace KAV;

// Written out here rather than taken from Key::count, so a key added or dropped fails the test
// until this number follows.
constexpr int vocabularySize = 227;

TEST(Args, NewListIsEmpty) {
    Args args;
    EXPECT_EQ(args.getCount(), 0);
    EXPECT_EQ(args.get(Key::width), 0);
}

TEST(Args, AbsentKeyReadsAsZero) {
    Args args;
    args.set(Key::height, 5);
    // Starts at a value that cannot pass for a result: a failed get() has to write 0 over it, not
    // leave it alone.
    ArgValue value = 99;
    EXPECT_EQ(args.get(Key::width), 0);
    EXPECT_FALSE(args.get(Key::width, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(args.get(Key::height, value));
    EXPECT_EQ(value, 5);
}

TEST(Args, KeysAreComparedByIdentityNotText) {
    Args args;
    // An array has its own address even when its text equals that of the key; a literal might
    // share storage with it.
    const wchar_t lookalike[] = L"width";
    args.set(Key::width, 10);
    EXPECT_EQ(args.get(lookalike), 0);
    args.set(lookalike, 30);
    EXPECT_EQ(args.get(Key::width), 10);
    EXPECT_EQ(args.get(lookalike), 30);
}

class ArgsStyleBits : public testing::TestWithParam<ArgKey> {};

TEST_P(ArgsStyleBits, AccumulateInOnePair) {
    Args args;
    // The second value is ORed into the pair already there: 0x00010000 | 0x00C00000 = 0x00C10000.
    // That pair keeps its position between x and y, so three pairs remain of four calls.
    args.set(Key::x, 1).set(GetParam(), 0x00010000).set(Key::y, 2).set(GetParam(), 0x00C00000);
    EXPECT_EQ(args.getCount(), 3);
    EXPECT_EQ(args.get(GetParam()), 0x00C10000);
    EXPECT_EQ(args.getKey(1), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keys, ArgsStyleBits, testing::Values(Key::style, Key::exStyle));

TEST(Args, StyleAndExStyleAreSeparatePairs) {
    Args args;
    args.set(Key::style, 1).set(Key::exStyle, 2).set(Key::style, 4);
    EXPECT_EQ(args.getCount(), 2);
    EXPECT_EQ(args.get(Key::style), 5);
    EXPECT_EQ(args.get(Key::exStyle), 2);
}

TEST(Args, FirstValueSetWins) {
    Args args;
    // For a key that is not a style, set() appends without looking for an earlier pair. The second
    // value is stored but can be reached by position only.
    args.set(Key::width, 10).set(Key::width, 20);
    EXPECT_EQ(args.getCount(), 2);
    EXPECT_EQ(args.get(Key::width), 10);
    EXPECT_EQ(args.getValue(1), 20);
}

TEST(Args, ReplaceOverwritesTheFirstPair) {
    Args args;
    args.set(Key::width, 10).set(Key::width, 30).replace(Key::width, 20);
    EXPECT_EQ(args.get(Key::width), 20);
    EXPECT_EQ(args.getValue(1), 30);
    // With no pair to overwrite, replace() appends one just as set() does.
    args.replace(Key::height, 7);
    EXPECT_EQ(args.getCount(), 3);
    EXPECT_EQ(args.get(Key::height), 7);
}

TEST(Args, PointerValuesRoundTrip) {
    Args args;
    const wchar_t* className = L"SysListView32";
    args.set(Key::className, className);
    EXPECT_EQ(reinterpret_cast<const wchar_t*>(args.get(Key::className)), className);
    // A stored null or 0 looks like an absent key to the one-argument get(). Only the result of
    // the other overload tells them apart.
    args.set(Key::param, nullptr).set(Key::id, 0);
    ArgValue value = -1;
    EXPECT_TRUE(args.get(Key::param, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(args.get(Key::id, value));
    EXPECT_EQ(value, 0);
}

TEST(Args, NegativeValuesKeepTheirSign) {
    Args args;
    // Should ArgValue be wider than 32 bits, the value must be sign-extended; zero-extended it
    // would read back as 2147483648.
    args.set(Key::x, -5).set(Key::y, static_cast<ArgValue>(INT32_MIN));
    EXPECT_EQ(args.get(Key::x), -5);
    EXPECT_EQ(args.get(Key::y), INT32_MIN);
}

// Position 1 is the first one unused, -1 and maximumPairs lie outside the storage. All give null
// or 0, so a caller may probe without checking the count.
TEST(Args, PositionsOutsideThePairsReadAsNothing) {
    Args args;
    args.set(Key::x, 3);
    EXPECT_EQ(args.getKey(0), Key::x);
    EXPECT_EQ(args.getKey(1), nullptr);
    EXPECT_EQ(args.getValue(1), 0);
    EXPECT_EQ(args.getKey(-1), nullptr);
    EXPECT_EQ(args.getKey(Args::maximumPairs), nullptr);
}

// A list filled to its 50 pairs with "style" first and then other keys that are not styles.
class FullArgs : public testing::Test {
protected:
    void SetUp() override {
        args.set(Key::style, 1);
        // Runs until the list is full, not for a fixed number of keys, since some are passed over.
        // The vocabulary is far longer than the list, so the index stays within it.
        for (int index = 0; args.getCount() < Args::maximumPairs; ++index) {
            ArgKey key = Key::all[index];
            // The style key would add to its existing pair instead of filling a new one, and the
            // other two are kept out so that tests can offer them as new keys.
            if (key != Key::style && key != Key::exStyle && key != absent) {
                args.set(key, index + 100);
            }
        }
    }

    Args args;
    ArgKey absent = Key::url;
};

// A full list ignores new pairs silently: set(), replace() and the first bits of a style key all
// leave the count as it is.
TEST_F(FullArgs, DropsANewKey) {
    ASSERT_EQ(args.getCount(), Args::maximumPairs);
    args.set(absent, 5);
    args.replace(absent, 6);
    args.set(Key::exStyle, 8);
    EXPECT_EQ(args.getCount(), Args::maximumPairs);
    ArgValue value;
    EXPECT_FALSE(args.get(absent, value));
    EXPECT_FALSE(args.get(Key::exStyle, value));
}

// Neither call needs room, as both find a pair to change: style becomes 1 | 2 = 3, and the pair in
// the last position takes its new value.
TEST_F(FullArgs, StillAccumulatesStyleAndReplaces) {
    ArgKey last = args.getKey(Args::maximumPairs - 1);
    args.set(Key::style, 2);
    args.replace(last, -1);
    EXPECT_EQ(args.getCount(), Args::maximumPairs);
    EXPECT_EQ(args.get(Key::style), 3);
    EXPECT_EQ(args.get(last), -1);
}

TEST_F(FullArgs, ResetEmptiesForRefilling) {
    // Position 0 holds the style, so this is the first ordinary key. Checking both kinds after
    // reset() shows that lookup no longer sees the old pairs.
    ArgKey first = args.getKey(1);
    args.reset();
    EXPECT_EQ(args.getCount(), 0);
    EXPECT_EQ(args.get(Key::style), 0);
    EXPECT_EQ(args.get(first), 0);
    args.set(Key::width, 4);
    EXPECT_EQ(args.getKey(0), Key::width);
    EXPECT_EQ(args.getValue(0), 4);
    EXPECT_EQ(args.getCount(), 1);
}

// The platform's base units in pixels: 4 horizontal dialog units make one `horizontal`, 8 vertical
// ones make one `vertical`.
struct DialogUnits {
    std::uint32_t horizontal;
    std::uint32_t vertical;
};

DialogUnits platformDialogUnits() {
    auto units = static_cast<std::uint32_t>(GetDialogBaseUnits());
    // GetDialogBaseUnits packs both into one number, the horizontal unit in the low 16 bits and
    // the vertical in the high: 0x00100008 means 8 by 16.
    return {units & 0xFFFF, units >> 16};
}

// One coordinate in pixels: the product wraps at 32 bits and the division rounds down.
ArgValue pixels(ArgValue dialogUnits, std::uint32_t unit, std::uint32_t divisor) {
    // The cast comes before the multiplication, so a negative value counts as a large unsigned
    // one. With a unit of 8, -10 gives 4294967216, and a quarter of that is 1073741804, not -20.
    std::uint32_t product = static_cast<std::uint32_t>(dialogUnits) * unit;
    return static_cast<ArgValue>(product / divisor);
}

struct ConversionCase {
    const char* name;
    ArgValue x, y, width, height;
};

class ArgsDialogUnits : public testing::TestWithParam<ConversionCase> {};

TEST_P(ArgsDialogUnits, BecomePixelsOfThePlatformUnits) {
    const ConversionCase& example = GetParam();
    DialogUnits units = platformDialogUnits();
    // A unit of 0 would make every expected value 0 and the comparison below worthless.
    ASSERT_GT(units.horizontal, 0u);
    ASSERT_GT(units.vertical, 0u);
    Args args;
    args.set(Key::dialogUnit, 1)
        .set(Key::x, example.x)
        .set(Key::y, example.y)
        .set(Key::width, example.width)
        .set(Key::height, example.height);
    args.convertDialogUnits();
    // The dialogUnit pair is still there afterwards: the conversion rewrites the four coordinates
    // in place and adds nothing when all are present.
    EXPECT_EQ(args.getCount(), 5);
    EXPECT_EQ(args.get(Key::x), pixels(example.x, units.horizontal, 4));
    EXPECT_EQ(args.get(Key::y), pixels(example.y, units.vertical, 8));
    EXPECT_EQ(args.get(Key::width), pixels(example.width, units.horizontal, 4));
    EXPECT_EQ(args.get(Key::height), pixels(example.height, units.vertical, 8));
}

// The last row overflows on purpose. With units of 8 by 16, x is 0x40000000 * 8, which wraps to 0,
// and y is 0x20000001 * 16, which wraps to 16 and gives 2 pixels.
const ConversionCase conversionCases[] = {
    {"Typical", 10, 10, 100, 40},
    {"RoundsDown", 1, 1, 3, 7},
    {"Zero", 0, 0, 0, 0},
    {"NegativeWrapsAsUnsigned", -10, -3, -1, -8},
    {"ProductWrapsAt32Bits", 0x40000000, 0x20000001, 0x7FFFFFFF, 0x10000000},
};

INSTANTIATE_TEST_SUITE_P(Values, ArgsDialogUnits, testing::ValuesIn(conversionCases),
                         [](const testing::TestParamInfo<ConversionCase>& info) {
                             // The text becomes part of the test's name, so it has to be unique
                             // and made of letters, digits and underscores only.
                             return std::string(info.param.name);
                         });

// Fixed numbers, independent of the arithmetic in pixels(): 10 * 8 / 4 = 20 across and 40 * 16 / 8
// = 80 down. No dialogUnit key is set here, so converting does not depend on it; the decision to
// call is the caller's.
TEST(Args, DialogUnitsOfEightBySixteen) {
    DialogUnits units = platformDialogUnits();
    if (units.horizontal != 8 || units.vertical != 16) {
        GTEST_SKIP() << "the platform's units are " << units.horizontal << " by " << units.vertical;
    }
    Args args;
    args.set(Key::x, 10).set(Key::y, 10).set(Key::width, 100).set(Key::height, 40);
    args.convertDialogUnits();
    EXPECT_EQ(args.get(Key::x), 20);
    EXPECT_EQ(args.get(Key::y), 20);
    EXPECT_EQ(args.get(Key::width), 200);
    EXPECT_EQ(args.get(Key::height), 80);
}

// An absent coordinate is read as 0 and written back, so one pair grows to four. Code that later
// asks whether a width was given will find one.
TEST(Args, DialogUnitConversionAddsAbsentKeys) {
    Args args;
    args.set(Key::y, 8);
    args.convertDialogUnits();
    ArgValue value = -1;
    for (ArgKey key : {Key::x, Key::width, Key::height}) {
        EXPECT_TRUE(args.get(key, value)) << key;
        EXPECT_EQ(value, 0) << key;
    }
    EXPECT_EQ(args.get(Key::y), pixels(8, platformDialogUnits().vertical, 8));
    EXPECT_EQ(args.getCount(), 4);
}

// Reading and writing both go to the first pair of a key; a second one keeps its dialog units.
TEST(Args, DialogUnitConversionChangesTheFirstPairOnly) {
    Args args;
    args.set(Key::width, 4).set(Key::width, 8);
    args.convertDialogUnits();
    EXPECT_EQ(args.get(Key::width), pixels(4, platformDialogUnits().horizontal, 4));
    EXPECT_EQ(args.getValue(1), 8);
}

const std::uint32_t visibleBit = 0x10000000;
const std::uint32_t disabledBit = 0x08000000;
const std::uint32_t tabStopBit = 0x00010000;

// Each row names a flag key and the bits it adds to the style when its value is not 0.
const StyleTableRow styleRows[] = {
    {Key::visible, visibleBit},
    {Key::disabled, disabledBit},
    {Key::tabStop, tabStopBit},
};

// One list before applyStyles() and the style after it. When `styleExpected` is false, `style` has
// to be 0, the value a failed get() writes.
struct StyleCase {
    const char* name;
    ArgValue visible, disabled; // -1 leaves the key out
    ArgValue initialStyle;      // -1 leaves "style" out
    bool styleExpected;
    ArgValue style;
};

class ArgsApplyStyles : public testing::TestWithParam<StyleCase> {};

TEST_P(ArgsApplyStyles, AddsTheBitsOfSetFlags) {
    const StyleCase& example = GetParam();
    Args args;
    if (example.initialStyle >= 0) {
        args.set(Key::style, example.initialStyle);
    }
    if (example.visible >= 0) {
        args.set(Key::visible, example.visible);
    }
    if (example.disabled >= 0) {
        args.set(Key::disabled, example.disabled);
    }
    // The count is passed by hand and has to grow with styleRows, or new rows go unread.
    args.applyStyles(styleRows, 3);
    ArgValue style = -1;
    EXPECT_EQ(args.get(Key::style, style), example.styleExpected);
    EXPECT_EQ(style, example.style);
}

// Flags only ever add bits: a flag of 0 does not clear one already in the style. With no flag on,
// no style pair is created either, which is why those rows expect it to be absent.
const StyleCase styleCases[] = {
    {"FlagOnAddsStyle", 1, -1, -1, true, visibleBit},
    {"AnyNonZeroIsOn", 7, 1, -1, true, visibleBit | disabledBit},
    {"ZeroFlagIgnored", 0, -1, -1, false, 0},
    {"ZeroFlagLeavesStyleAlone", 0, 0, 0x40, true, 0x40},
    {"AbsentFlagsIgnored", -1, -1, -1, false, 0},
    {"BitsJoinExistingStyle", -1, 1, 0x40, true, 0x40 | disabledBit},
};

INSTANTIATE_TEST_SUITE_P(Flags, ArgsApplyStyles, testing::ValuesIn(styleCases),
                         [](const testing::TestParamInfo<StyleCase>& info) {
                             return std::string(info.param.name);
                         });

// The first pair says 0 and hides the later 1, the same rule get() follows.
TEST(Args, ApplyStylesUsesTheFirstValueOfAFlag) {
    Args args;
    args.set(Key::tabStop, 0).set(Key::tabStop, 1);
    args.applyStyles(styleRows, 3);
    EXPECT_EQ(args.get(Key::style), 0);
}

TEST(ArgsKeys, VocabularyHasItsKeysOnceInOrder) {
    // An ASSERT, as the checks at the end index the table by this number.
    ASSERT_EQ(Key::count, vocabularySize);
    // Two sets, because a key can be doubled in two ways: the same text at two addresses, or one
    // address listed twice. Lookup goes by address, so equal texts would be two different keys to
    // Args.
    std::set<std::wstring> texts;
    std::set<const wchar_t*> pointers;
    for (int index = 0; index < Key::count; ++index) {
        texts.insert(Key::all[index]);
        pointers.insert(Key::all[index]);
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(vocabularySize));
    EXPECT_EQ(pointers.size(), static_cast<std::size_t>(vocabularySize));
    // Three samples, at the start, within and at the end, catch a key inserted or moved between
    // them.
    EXPECT_EQ(Key::all[0], Key::accessMode);
    EXPECT_EQ(Key::all[13], Key::TCHARSet);
    EXPECT_EQ(Key::all[vocabularySize - 1], Key::findItemCallback);
}

struct KeyTextCase {
    ArgKey key;
    const wchar_t* text;
};

class ArgsKeyText : public testing::TestWithParam<KeyTextCase> {};

// Compares the characters, not the address, so spelling and case are fixed letter by letter:
// "TCHARSet" and "charSet" are separate keys.
TEST_P(ArgsKeyText, IsTheVocabularyText) {
    EXPECT_STREQ(GetParam().key, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Keys, ArgsKeyText,
                         testing::Values(KeyTextCase{Key::TCHARSet, L"TCHARSet"},
                                         KeyTextCase{Key::charSet, L"charSet"},
                                         KeyTextCase{Key::protecteCallback, L"protecteCallback"},
                                         KeyTextCase{Key::toolBarBitmapID, L"toolBarBitmapID"},
                                         KeyTextCase{Key::exStyle, L"exStyle"},
                                         KeyTextCase{Key::x, L"x"},
                                         KeyTextCase{Key::clickCallback, L"clickCallback"}));

} // namespace
