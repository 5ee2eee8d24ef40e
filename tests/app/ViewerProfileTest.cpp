// What the viewer reads back from its profile: damaged values give their defaults, never a loop,
// a box or a failed start.
#include "app/ColumnLayout.h"
#include "entries/EntryTable.h"
#include "tests/app/ViewerTestSupport.h"

#include <gmock/gmock.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace KAV::Test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ten thousand column widths: far longer than any kept value.
std::wstring manyNumbers() {
    std::wstring text;
    for (int number = 0; number < 10000; ++number) {
        text += L"120 ";
    }
    return text;
}

struct HostileText {
    const char* name;
    std::wstring text;
};

const HostileText hostileTexts[] = {
    // Wine's iswdigit takes the superscript two for a digit; no conversion reads it.
    {"SuperscriptDigit", L"120 \u00b2"},
    {"Negative", L"-1"},
    {"TwentyDigits", L"12345678901234567890"},
    {"TenThousandNumbers", manyNumbers()},
    {"Empty", L""},
    {"ArabicIndicDigits", L"\u0661\u0662\u0660 50"},
    {"LetterAfterNumber", L"120x 50"},
};

class ParseNumbersTest : public ::testing::TestWithParam<HostileText> {};

TEST_P(ParseNumbersTest, GivesNoNumbersForADamagedText) {
    const std::wstring& text = GetParam().text;
    const std::vector<int> numbers = parseNumbers(text.c_str());
    // Ten thousand numbers are numbers; the count of columns then refuses them.
    if (text != manyNumbers()) {
        EXPECT_THAT(numbers, IsEmpty());
    } else {
        EXPECT_EQ(numbers.size(), 10000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseNumbersTest, ::testing::ValuesIn(hostileTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseNumbers, ReadsNumbersSeparatedBySpaces) {
    EXPECT_THAT(parseNumbers(L"440 50  110 0"), ElementsAre(440, 50, 110, 0));
    EXPECT_THAT(parseNumbers(L"10000"), ElementsAre(10000));
    EXPECT_THAT(parseNumbers(L"10001"), IsEmpty());
}

void writeValue(const std::wstring& subKey, const wchar_t* name, const std::wstring& text) {
    const std::wstring key = profileKey() + L"\\" + subKey;
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::vector<int> columnWidths(VedUzoDizuVurere& viewer) {
    std::vector<int> widths;
    for (int column = 0; column < EntryTable::columnCount; ++column) {
        widths.push_back(static_cast<int>(
            SendMessageW(viewer.getListView().getHwnd(), LVM_GETCOLUMNWIDTH, column, 0)));
    }
    return widths;
}

class ViewerHostileProfileTest : public ViewerTest,
                                 public ::testing::WithParamInterface<HostileText> {};

TEST_P(ViewerHostileProfileTest, StartsWithTheDefaultsAndNoBox) {
    viewer.reset();
    Args args;
    viewer =
        std::make_unique<VedUzoDizuVurere>(&application(), VedUzoDizuVurere::programName, args);
    const std::vector<int> defaultWidths = columnWidths(*viewer);
    viewer.reset();

    const std::wstring& text = GetParam().text;
    for (const wchar_t* value :
         {L"ColumnWidths", L"ColumnOrder", L"Sort", L"HiddenColumns", L"Maximized"}) {
        writeValue(L"Windows", value, text);
    }
    // A geometry text too long for its buffer is the one value refused with a box.
    if (text.size() < 127) {
        writeValue(L"Windows", L"Geometry", text);
    }
    writeValue(L"Recent", L"File1", text);
    {
        MessageBoxCloser closer;
        viewer =
            std::make_unique<VedUzoDizuVurere>(&application(), VedUzoDizuVurere::programName, args);
        EXPECT_THAT(closer.boxes(), IsEmpty());
    }
    ShowWindow(viewer->getHwnd(), SW_SHOWNORMAL);
    EXPECT_EQ(columnWidths(*viewer), defaultWidths);
    EXPECT_EQ(viewer->startShowCommand(SW_SHOWNORMAL), SW_SHOWNORMAL);
    viewer->openFile(fixture(L"7z-deflate.zip").c_str());
    EXPECT_EQ(waitForSummary(*viewer), L"5 files, 2 folders, 2.4 KB");
}

INSTANTIATE_TEST_SUITE_P(Texts, ViewerHostileProfileTest, ::testing::ValuesIn(hostileTexts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace KAV::Test
