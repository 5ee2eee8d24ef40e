/*
 * Checks the conversion from narrow to wide text, the platform calls beneath it and the way back
 * through toUtf8. The converter has two forms: one returns a new buffer that the caller frees with
 * delete[], the other fills a string object and reports success. Both are run over the same code
 * page table. Null input yields nothing, while empty input yields a real, terminated empty text.
 */
#include "foundation/StringConverter.h"
#include "foundation/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

namespace {

using KAV::StringConverter;
using WideString = KAV::StringT<wchar_t>;

TEST(StringConverter, NullGivesNothing) {
    StringConverter converter;
    EXPECT_EQ(converter.toWide(nullptr), nullptr);
    // A null source gives null even when a length of 3 is passed with it.
    EXPECT_EQ(converter.toWide(nullptr, 3, CP_UTF8), nullptr);
    WideString out(L"keep");
    const wchar_t* before = out.getText();
    EXPECT_FALSE(converter.toWide(nullptr, out));
    // The same address shows that a refused conversion leaves the output's buffer in place instead
    // of rebuilding an equal text.
    EXPECT_EQ(out.getText(), before);
    EXPECT_STREQ(out.getText(), L"keep");
}

TEST(StringConverter, EmptyGivesASetEmptyText) {
    StringConverter converter;
    WideString out;
    ASSERT_TRUE(converter.toWide("", out));
    ASSERT_NE(out.getText(), nullptr);
    EXPECT_STREQ(out.getText(), L"");
    EXPECT_EQ(out.getLength(), 0);
    // Ownership of the returned array passes to the caller, hence the array form of unique_ptr.
    std::unique_ptr<wchar_t[]> buffer(converter.toWide(""));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], 0);
}

TEST(StringConverter, ReplacesTheOutputsText) {
    StringConverter converter;
    WideString out(L"previous");
    ASSERT_TRUE(converter.toWide("next", out));
    EXPECT_STREQ(out.getText(), L"next");
    EXPECT_EQ(out.getLength(), 4);
}

struct ConversionCase {
    const char* name;
    const char* text;
    unsigned codePage;
    const wchar_t* wide;
};

class StringConverterCodePage : public testing::TestWithParam<ConversionCase> {};

TEST_P(StringConverterCodePage, ConvertsBothForms) {
    const ConversionCase& example = GetParam();
    StringConverter converter;
    std::unique_ptr<wchar_t[]> buffer(converter.toWide(example.text, example.codePage));
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer.get(), example.wide);
    WideString out;
    ASSERT_TRUE(converter.toWide(example.text, out, example.codePage));
    EXPECT_STREQ(out.getText(), example.wide);
    // Lengths count wchar_t units, not characters: U+1F600 counts as 2 where wchar_t has 16 bits
    // and as 1 where it has 32.
    EXPECT_EQ(out.getLength(), static_cast<int>(std::wcslen(example.wide)));
}

// The CP_ACP rows expect Windows-1252, where 0x80 is the euro sign; the undefined byte 0x81 passes
// through as U+0081. The bytes C3 A9 are two characters there but one in UTF-8. A malformed UTF-8
// byte turns into U+FFFD and conversion continues. That literal is split because "\xFFb" would be
// read as one longer hex escape.
const ConversionCase conversionCases[] = {
    {"Ascii", "Archive.zip", CP_ACP, L"Archive.zip"},
    {"AnsiEuro", "\x80", CP_ACP, L"\u20AC"},
    {"AnsiHighRow", "\x82\x8A\x99\x9F", CP_ACP, L"\u201A\u0160\u2122\u0178"},
    {"AnsiUndefinedByte", "\x81", CP_ACP, L"\u0081"},
    {"AnsiLatin1", "caf\xE9\xFF", CP_ACP, L"caf\u00E9\u00FF"},
    {"AnsiIsNotUtf8", "\xC3\xA9", CP_ACP, L"\u00C3\u00A9"},
    {"Utf8TwoBytes", "caf\xC3\xA9", CP_UTF8, L"caf\u00E9"},
    {"Utf8Euro", "\xE2\x82\xAC", CP_UTF8, L"\u20AC"},
    {"Utf8BeyondBmp", "\xF0\x9F\x98\x80", CP_UTF8, L"\U0001F600"},
    {"Utf8Malformed",
     "a\xFF"
     "b",
     CP_UTF8,
     L"a\uFFFD"
     L"b"},
};

INSTANTIATE_TEST_SUITE_P(CodePages, StringConverterCodePage, testing::ValuesIn(conversionCases),
                         [](const testing::TestParamInfo<ConversionCase>& info) {
                             return std::string(info.param.name);
                         });

// The length counts bytes, not characters, and -1 means up to the terminator.
struct LengthCase {
    const char* name;
    const char* bytes;
    int length;
    unsigned codePage;
    const wchar_t* wide;
};

class StringConverterLength : public testing::TestWithParam<LengthCase> {};

TEST_P(StringConverterLength, ConvertsOnlyTheGivenBytes) {
    const LengthCase& example = GetParam();
    // The converter is a temporary that is gone after this statement, so the buffer must not
    // depend on it.
    std::unique_ptr<wchar_t[]> buffer(
        StringConverter().toWide(example.bytes, example.length, example.codePage));
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer.get(), example.wide);
}

// In UTF-8 the name takes 9 bytes because its second letter needs two; in the ANSI form it takes
// 8. The X characters behind it must not appear, and the result is terminated although the source
// is not at that point.
const LengthCase lengthCases[] = {
    {"Prefix", "abcdef", 3, CP_ACP, L"abc"},
    {"Nothing", "abc", 0, CP_UTF8, L""},
    {"Utf8NameWithoutTerminator", "n\xC3\xA4me.txtXXXX", 9, CP_UTF8, L"n\u00E4me.txt"},
    {"AnsiNameWithoutTerminator", "n\xE4me.txtXXXX", 8, CP_ACP, L"n\u00E4me.txt"},
    {"WholeTextWithTerminator", "abc", -1, CP_ACP, L"abc"},
};

INSTANTIATE_TEST_SUITE_P(Lengths, StringConverterLength, testing::ValuesIn(lengthCases),
                         [](const testing::TestParamInfo<LengthCase>& info) {
                             return std::string(info.param.name);
                         });

// The conversion calls under the converter and the output: a target one unit too short gets
// nothing past its end and the call fails, as a size query and a large enough target succeed.
TEST(PlatformConversion, ShortTargetFailsWithoutWritingPastIt) {
    const char narrow[] = "caf\xC3\xA9";
    wchar_t wide[8];
    std::fill(std::begin(wide), std::end(wide), L'#');
    // Clears the last error so that the code read below comes from the failing call.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, narrow, 5, wide, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Only the units past the target are checked, because the first three may have been written
    // before the call failed.
    EXPECT_EQ(std::wstring(wide + 3, 5), L"#####");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, narrow, 5, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, narrow, 5, wide, 4), 4);
    // Five bytes give four units. With an explicit length that leaves out the terminator, none is
    // written, so the fifth unit is still the filler.
    EXPECT_EQ(std::wstring(wide, 5), L"caf\u00E9#");

    char bytes[8];
    std::fill(std::begin(bytes), std::end(bytes), '#');
    SetLastError(0);
    // Four units need five bytes, as the last one takes two, so a target of four would end in the
    // middle of a character.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"caf\u00E9", 4, bytes, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(bytes + 4, 4), "####");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"caf\u00E9", 4, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"caf\u00E9", 4, bytes, 5, nullptr, nullptr), 5);
    EXPECT_EQ(std::string(bytes, 6), "caf\xC3\xA9#");
}

TEST(ToUtf8, ConvertsAWholeTextOrTheGivenUnits) {
    EXPECT_EQ(KAV::toUtf8(L"caf\u00E9"), "caf\xC3\xA9");
    // A pair of surrogates is one character of four bytes.
    EXPECT_EQ(KAV::toUtf8(L"\U0001F600!"), "\xF0\x9F\x98\x80!");
    // The count is in wide units of the source: 4 covers the word up to its accented letter, which
    // becomes two of the five bytes.
    EXPECT_EQ(KAV::toUtf8(L"caf\u00E9 au lait", 4), "caf\xC3\xA9");
    // Units that hold a terminator keep it: the caller asked for them.
    EXPECT_EQ(KAV::toUtf8(L"a\0b", 3), std::string("a\0b", 3));
    EXPECT_EQ(KAV::toUtf8(L""), "");
    EXPECT_EQ(KAV::toUtf8(L"abc", 0), "");
    // Null gives an empty string, so the result does not tell it apart from empty input.
    EXPECT_EQ(KAV::toUtf8(nullptr), "");
}

} // namespace
