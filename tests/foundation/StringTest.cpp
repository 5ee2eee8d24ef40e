/*
 * Checks the two string classes for construction, assignment, buffer handover and comparison. A
 * string has two blank states that the tests keep apart: unset, with a null text, and empty, with
 * a terminated text of length 0. Several tests feed a string its own buffer, where releasing the
 * old text too early would lose the contents. Comparison goes by UTF-16 code units and has fixed
 * results for unset strings.
 */
#include "foundation/String.h"
#include "foundation/StringConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using KAV::String;
using WideString = KAV::StringT<wchar_t>;

struct StateCase {
    const char* name;
    std::function<std::unique_ptr<String>()> make;
    const wchar_t* text; // null for an unset string
};

class StringState : public testing::TestWithParam<StateCase> {};

TEST_P(StringState, TellsUnsetFromEmpty) {
    std::unique_ptr<String> string = GetParam().make();
    const wchar_t* expected = GetParam().text;
    // An unset string reports length 0 just like an empty one, so the text pointer is what tells
    // them apart.
    if (expected == nullptr) {
        EXPECT_EQ(string->getText(), nullptr);
        EXPECT_EQ(string->getLength(), 0);
    } else {
        ASSERT_NE(string->getText(), nullptr);
        EXPECT_STREQ(string->getText(), expected);
        EXPECT_EQ(string->getLength(), static_cast<int>(std::wcslen(expected)));
    }
}

// The casts on nullptr choose between the wide and the narrow constructor, which a bare nullptr
// would leave ambiguous. In the copy rows the source dies when the factory returns, so the copy
// has to stand on its own.
const StateCase stateCases[] = {
    {"Default", [] { return std::make_unique<String>(); }, nullptr},
    {"NullWide", [] { return std::make_unique<String>(static_cast<const wchar_t*>(nullptr)); },
     nullptr},
    {"NullNarrow", [] { return std::make_unique<String>(static_cast<const char*>(nullptr)); },
     nullptr},
    {"EmptyWide", [] { return std::make_unique<String>(L""); }, L""},
    {"EmptyNarrow", [] { return std::make_unique<String>(""); }, L""},
    {"Wide", [] { return std::make_unique<String>(L"abc"); }, L"abc"},
    {"NarrowAnsi", [] { return std::make_unique<String>("caf\xE9 \x80"); }, L"caf\u00E9 \u20AC"},
    {"CopyOfUnset",
     [] {
         String unset;
         return std::make_unique<String>(unset);
     },
     nullptr},
    {"CopyOfEmpty",
     [] {
         String empty(L"");
         return std::make_unique<String>(empty);
     },
     L""},
};

INSTANTIATE_TEST_SUITE_P(Constructions, StringState, testing::ValuesIn(stateCases),
                         [](const testing::TestParamInfo<StateCase>& info) {
                             return std::string(info.param.name);
                         });

// A null pointer is ignored, and even the buffer stays the same. Assigning an unset String object
// is different: it makes the target unset.
TEST(String, AssigningNullKeepsTheText) {
    String string(L"keep");
    const wchar_t* before = string.getText();
    string = static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(string.getText(), before);
    EXPECT_STREQ(string.getText(), L"keep");
    EXPECT_EQ(string.getLength(), 4);
}

TEST(String, AssigningEmptyMakesItSetAndEmpty) {
    String string;
    string = L"";
    ASSERT_NE(string.getText(), nullptr);
    EXPECT_STREQ(string.getText(), L"");
    EXPECT_EQ(string.getLength(), 0);
}

TEST(String, AssignmentFromItsOwnTextKeepsTheContents) {
    String string(L"same text");
    // Source and target are one buffer, so the new copy must be made before the old text is
    // released.
    string = string.getText();
    EXPECT_STREQ(string.getText(), L"same text");
    EXPECT_EQ(string.getLength(), 9);
    WideString wide(L"wide text");
    ASSERT_TRUE(wide.substitute(wide.getText()));
    EXPECT_STREQ(wide.getText(), L"wide text");
}

TEST(String, AssignmentFromTheMiddleOfItsOwnText) {
    String string(L"prefix-rest");
    // Skips the 7 characters of "prefix-", so the source points inside the buffer about to be
    // replaced. A check for equal start addresses alone would not catch this.
    string = string.getText() + 7;
    EXPECT_STREQ(string.getText(), L"rest");
    EXPECT_EQ(string.getLength(), 4);
}

TEST(String, CopyAssignmentTakesTheOtherState) {
    String target(L"old");
    String unset;
    target = unset;
    EXPECT_EQ(target.getText(), nullptr);
    EXPECT_EQ(target.getLength(), 0);
    String source(L"new");
    target = source;
    // Different addresses show that assignment copies the text, so neither string depends on the
    // other's lifetime.
    EXPECT_NE(target.getText(), source.getText());
    EXPECT_STREQ(target.getText(), L"new");
    target = target;
    EXPECT_STREQ(target.getText(), L"new");
}

TEST(String, FailedSubstituteChangesNothing) {
    String string(L"keep");
    EXPECT_FALSE(string.substitute(nullptr));
    EXPECT_STREQ(string.getText(), L"keep");
    String unset;
    EXPECT_FALSE(unset.substitute(nullptr));
    EXPECT_EQ(unset.getText(), nullptr);
}

// Allocates with new[], including one unit for the terminator. The tests pass the result to
// attach, which takes it over, and do not free it themselves.
wchar_t* newText(const wchar_t* text) {
    auto* buffer = new wchar_t[std::wcslen(text) + 1];
    std::wcscpy(buffer, text);
    return buffer;
}

TEST(WideString, AttachOfItsOwnBufferKeepsItAndRecountsTheLength) {
    WideString string;
    wchar_t* buffer = newText(L"abcdef");
    string.attach(buffer);
    EXPECT_EQ(string.getLength(), 6);
    buffer[3] = 0;
    // The string already owns this buffer, so attach must not free it. The zero written at index 3
    // cuts the text, and attaching again brings the length from 6 down to 3.
    string.attach(buffer);
    EXPECT_EQ(string.getText(), buffer);
    EXPECT_STREQ(string.getText(), L"abc");
    EXPECT_EQ(string.getLength(), 3);
}

TEST(WideString, AttachReplacesAndNullUnsets) {
    WideString string(L"first");
    wchar_t* buffer = newText(L"second");
    string.attach(buffer);
    EXPECT_EQ(string.getText(), buffer);
    EXPECT_EQ(string.getLength(), 6);
    // Attaching null gives up the current text and leaves the string unset, unlike assigning null,
    // which changes nothing.
    string.attach(nullptr);
    EXPECT_EQ(string.getText(), nullptr);
    EXPECT_EQ(string.getLength(), 0);
}

struct CompareCase {
    const char* name;
    const wchar_t* left; // null for an unset string
    const wchar_t* right;
    int result;
};

class StringCompare : public testing::TestWithParam<CompareCase> {};

// Each case runs in four pairings, since either class must accept the other as argument and give
// the same result.
TEST_P(StringCompare, OrdersByUtf16CodeUnits) {
    const CompareCase& example = GetParam();
    String left(example.left);
    String right(example.right);
    WideString wideLeft(example.left);
    WideString wideRight(example.right);
    EXPECT_EQ(left.compare(&right), example.result);
    EXPECT_EQ(wideLeft.compare(&wideRight), example.result);
    EXPECT_EQ(left.compare(&wideRight), example.result);
    EXPECT_EQ(wideLeft.compare(&right), example.result);
}

// A lone lead surrogate, which orders before the pair it would start.
const wchar_t loneLeadSurrogate[] = {static_cast<wchar_t>(0xD83D), 0};

// Results are exactly -1, 0 or 1. U+1F600 is the pair D83D DE00, so its first unit puts it below
// FFFF and F600 but above D7FF, and against U+1F601 the trail units DE00 and DE01 decide. 8000
// above 7FFF needs an unsigned comparison. Two unset strings give 1 and a single unset one gives
// 0, so 0 alone does not prove equal texts.
const CompareCase compareCases[] = {
    {"Smaller", L"abc", L"abd", -1},
    {"Larger", L"abd", L"abc", 1},
    {"Equal", L"abc", L"abc", 0},
    {"PrefixFirst", L"ab", L"abc", -1},
    {"LongerAfterPrefix", L"abc", L"ab", 1},
    {"EmptyFirst", L"", L"a", -1},
    {"BothEmpty", L"", L"", 0},
    {"NoCaseFolding", L"B", L"a", -1},
    {"LatinAboveAscii", L"\u00E9", L"A", 1},
    {"UnsignedSixteenBit", L"\u8000", L"\u7FFF", 1},
    {"HighestUnit", L"\uFFFF", L"\uFFFE", 1},
    // UTF-16 order: the lead surrogate 0xD83D orders below 0xFFFF, unlike the code points.
    {"SurrogatePairBelowFFFF", L"\U0001F600", L"\uFFFF", -1},
    {"FFFFAboveSurrogatePair", L"\uFFFF", L"\U0001F600", 1},
    {"SurrogatePairAboveD7FF", L"\U0001F600", L"\uD7FF", 1},
    {"PairsDifferInTrailUnit", L"\U0001F600", L"\U0001F601", -1},
    {"PairDiffersFromItsLowBits", L"\U0001F600", L"\uF600", -1},
    {"LoneLeadBeforePair", loneLeadSurrogate, L"\U0001F600", -1},
    {"BothUnset", nullptr, nullptr, 1},
    {"LeftUnset", nullptr, L"a", 0},
    {"RightUnset", L"a", nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, StringCompare, testing::ValuesIn(compareCases),
                         [](const testing::TestParamInfo<CompareCase>& info) {
                             return std::string(info.param.name);
                         });

// Null counts as equal even to a string with text, so callers that care must test for it first.
TEST(String, CompareWithNullIsEqual) {
    String string(L"abc");
    WideString wide(L"abc");
    EXPECT_EQ(string.compare(nullptr), 0);
    EXPECT_EQ(wide.compare(nullptr), 0);
}

TEST(String, Utf16OnlyUnitsCompareUnsigned) {
    // Needs 16-bit wide characters, where a pair is stored as two units; with wider ones the test
    // is reported as skipped.
    if constexpr (sizeof(wchar_t) == 2) {
        // A trail surrogate on its own, 0xDE00, orders above every unit below it.
        const wchar_t trail[] = {static_cast<wchar_t>(0xDE00), 0};
        const wchar_t pair[] = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00), 0};
        String left(trail);
        String right(pair);
        // The first units decide: DE00 is above D83D, although DE00 is also the second unit of the
        // pair.
        EXPECT_EQ(left.compare(&right), 1);
        EXPECT_EQ(right.compare(&left), -1);
    } else {
        GTEST_SKIP() << "wide characters hold whole code points here";
    }
}

} // namespace
