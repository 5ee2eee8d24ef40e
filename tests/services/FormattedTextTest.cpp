/*
 * Checks that formatText writes wide text within a given capacity, and that it cuts and returns
 * false when the text does not fit.
 */
#include "services/FormattedText.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

using KAV::formatText;

TEST(FormattedText, FormatsNumbersAndWideTexts) {
    wchar_t buffer[32];
    EXPECT_TRUE(formatText(buffer, 32, L"%ls\\%ls %d", L"Software", L"Windows", -7));
    EXPECT_STREQ(buffer, L"Software\\Windows -7");
}

TEST(FormattedText, CutsATextThatDoesNotFitAndSaysSo) {
    wchar_t buffer[8];
    std::wmemset(buffer, L'#', 8);
    // Claims 6 of the 8 places: five letters and the terminator fit, and the # at index 6 must
    // survive.
    EXPECT_FALSE(formatText(buffer, 6, L"%ls", L"abcdefgh"));
    EXPECT_EQ(std::wcslen(buffer), 5u);
    EXPECT_EQ(std::wcsncmp(buffer, L"abcde", 5), 0);
    EXPECT_EQ(buffer[6], L'#');
}

// Capacity 4 holds three digits and the terminator, so 123 fits while 1234 loses its last digit.
TEST(FormattedText, ExactFitNeedsRoomForTheTerminator) {
    wchar_t buffer[4];
    EXPECT_TRUE(formatText(buffer, 4, L"%d", 123));
    EXPECT_STREQ(buffer, L"123");
    EXPECT_FALSE(formatText(buffer, 4, L"%d", 1234));
    EXPECT_STREQ(buffer, L"123");
}

} // namespace
