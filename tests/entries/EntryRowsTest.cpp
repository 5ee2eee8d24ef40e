// Archives made by real tools, scanned into a real list view: every cell, the item data and the
// icon of every row, read back and compared with what the shell itself says of each name.
#include "entries/EntryTable.h"
#include "tests/entries/EntryListFrame.h"
#include "tests/entries/ShellAnswers.h"
#include "tests/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using KAV::EntryTable;
using ZipTesting::archiveFixture;
using ZipTesting::EntryListFrame;
using ZipTesting::ListedRow;
using ZipTesting::shellIconIndex;
using ZipTesting::shellTypeName;

// One entry as the archive holds it. A folder has no sizes.
struct Entry {
    std::wstring name;
    std::wstring dateText;
    bool folder = false;
    bool encrypted = false;
    std::wstring size;
    std::wstring packed;
};

Entry file(const std::wstring& name, const std::wstring& dateText, const std::wstring& size,
           const std::wstring& packed) {
    return {name, dateText, false, false, size, packed};
}

Entry encryptedFile(const std::wstring& name, const std::wstring& dateText,
                    const std::wstring& size, const std::wstring& packed) {
    return {name, dateText, false, true, size, packed};
}

Entry folder(const std::wstring& name, const std::wstring& dateText) {
    return {name, dateText, true, false, L"", L""};
}

std::wstring lastComponent(const std::wstring& name) {
    return name.substr(name.find_last_of(L'/') + 1);
}

// "YYYY/MM/DD H:M" in the user's short date and time formats.
std::wstring localDateText(const std::wstring& text) {
    SYSTEMTIME moment{};
    swscanf(text.c_str(), L"%hu/%hu/%hu %hu:%hu", &moment.wYear, &moment.wMonth, &moment.wDay,
            &moment.wHour, &moment.wMinute);
    wchar_t date[64] = {};
    wchar_t time[64] = {};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &moment, nullptr, date, 64, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &moment, nullptr, time, 64);
    return std::wstring(date) + L" " + time;
}

// The digits in groups of three, as the English locale of the test prefix writes sizes.
std::wstring grouped(std::wstring digits) {
    for (std::size_t place = digits.size(); place > 3; place -= 3) {
        digits.insert(place - 3, 1, L',');
    }
    return digits;
}

// The row the list should show for an entry, with the shell's answers asked here.
ListedRow expectedRow(const Entry& entry) {
    ListedRow row;
    if (entry.folder) {
        row.cells = {entry.name, L"", localDateText(entry.dateText), L"File Folder", L"", L""};
        row.iconIndex = shellIconIndex(entry.name, FILE_ATTRIBUTE_DIRECTORY);
        return row;
    }
    const std::wstring shortName = lastComponent(entry.name);
    row.cells = {entry.name,
                 entry.encrypted ? L"+" : L"",
                 localDateText(entry.dateText),
                 shellTypeName(shortName),
                 grouped(entry.size),
                 grouped(entry.packed)};
    row.data = entry.encrypted ? 1 : 0;
    row.iconIndex = shellIconIndex(shortName, FILE_ATTRIBUTE_NORMAL);
    return row;
}

// Ascending as the user's locale orders names (CompareStringW with no flags, as lstrcmpW).
bool nameOrder(const Entry& left, const Entry& right) {
    return lstrcmpW(left.name.c_str(), right.name.c_str()) < 0;
}

struct ArchiveCase {
    const char* label;
    const wchar_t* fixture;
    // In the archive's directory order.
    std::vector<Entry> entries;
    bool directorySorted;
};

void PrintTo(const ArchiveCase& example, std::ostream* stream) {
    *stream << example.label;
}

const std::wstring bigDate = L"2021/06/07 8:9";
const std::wstring backslashDate = L"2020/11/05 14:7";
const std::wstring japaneseFolder = L"\u65e5\u672c\u8a9e/";
const std::wstring japaneseFile = japaneseFolder + L"\u30d5\u30a1\u30a4\u30eb.txt";

const ArchiveCase archiveCases[] = {
    {"Info-ZIP: folders, no extensions, encrypted, UTF-8 bytes without the UTF-8 flag",
     L"rows-infozip.zip",
     {
         file(L"zeta.txt", L"2009/03/01 9:33", L"13", L"13"),
         file(L"README", L"2018/04/05 6:7", L"13", L"13"),
         folder(L"a/", L"2011/01/01 1:1"),
         folder(L"a/b/", L"2011/02/02 2:2"),
         file(L"a/b/readme.txt", L"2017/08/09 10:11", L"11", L"11"),
         folder(L"notes.v2/", L"2011/03/03 3:3"),
         file(L"notes.v2/CHANGES", L"2016/02/03 4:5", L"46", L"46"),
         file(L"empty.dat", L"2015/05/05 5:5", L"0", L"0"),
         // UTF-8 bytes without the flag, as Info-ZIP writes them on Linux, read as UTF-8.
         file(L"caf\u00e9.txt", L"2013/03/13 13:13", L"7", L"7"),
         encryptedFile(L"secret.txt", L"2014/04/14 14:14", L"12", L"24"),
     },
     false},
    {"7-Zip: folders, no extensions, encrypted, UTF-8 names",
     L"rows-7z.zip",
     {
         file(L"README", L"2018/04/05 6:7", L"13", L"13"),
         folder(L"a/", L"2011/01/01 1:1"),
         folder(L"a/b/", L"2011/02/02 2:2"),
         file(L"a/b/readme.txt", L"2017/08/09 10:11", L"11", L"11"),
         file(L"empty.dat", L"2015/05/05 5:5", L"0", L"0"),
         folder(L"notes.v2/", L"2011/03/03 3:3"),
         file(L"notes.v2/CHANGES", L"2016/02/03 4:5", L"46", L"46"),
         encryptedFile(L"secret.txt", L"2014/04/14 14:14", L"12", L"24"),
         file(L"zeta.txt", L"2009/03/01 9:33", L"13", L"13"),
         folder(japaneseFolder, L"2011/04/04 4:4"),
         file(japaneseFile, L"2012/12/12 12:12", L"11", L"11"),
     },
     false},
    {"CPython: UTF-8 names and folders, out of order",
     L"rows-python.zip",
     {
         file(L"zeta.txt", L"2009/03/01 9:33", L"13", L"13"),
         file(japaneseFile, L"2012/12/12 12:12", L"11", L"11"),
         file(L"a/b/readme.txt", L"2017/08/09 10:11", L"11", L"11"),
         folder(L"a/", L"2011/01/01 1:1"),
         file(L"README", L"2018/04/05 6:7", L"13", L"13"),
         file(L"na\u00efve.txt", L"2020/11/05 14:7", L"6", L"6"),
         folder(japaneseFolder, L"2011/04/04 4:4"),
         file(L"empty.dat", L"2015/05/05 5:5", L"0", L"0"),
     },
     false},
    {"CPython: \"\\\" between folders from MS-DOS, OS/2, NTFS and VFAT, and in a Unix name",
     L"python-backslash-hosts.zip",
     {
         file(L"\u00e4/\u00fc.txt", backslashDate, L"2", L"4"),
         folder(L"dos/folder/", backslashDate),
         file(L"os2/a.txt", backslashDate, L"2", L"4"),
         file(L"ntfs/sub/b.txt", backslashDate, L"2", L"4"),
         file(L"vfat/c.txt", backslashDate, L"2", L"4"),
         file(L"unix\\d.txt", backslashDate, L"2", L"4"),
     },
     false},
    {"Info-ZIP: sizes of 0, 4,000,000,000 and over 4 GiB",
     L"rows-infozip-sizes.zip",
     {
         file(L"zero.bin", bigDate, L"0", L"0"),
         file(L"four-billion.bin", bigDate, L"4000000000", L"4177"),
         file(L"over-four-gib.bin", bigDate, L"5000000000", L"5225"),
     },
     false},
    {"7-Zip: sizes of 0, 4,000,000,000 and over 4 GiB",
     L"rows-7z-sizes.zip",
     {
         file(L"four-billion.bin", bigDate, L"4000000000", L"2855"),
         file(L"over-four-gib.bin", bigDate, L"5000000000", L"3580"),
         file(L"zero.bin", bigDate, L"0", L"0"),
     },
     true},
    {"CPython: ZIP64 central sizes of 4,000,000,000 and over 4 GiB",
     L"rows-python-sizes.zip",
     {
         file(L"zero.bin", bigDate, L"0", L"14"),
         file(L"four-billion.bin", bigDate, L"4000000000", L"2833"),
         file(L"over-four-gib.bin", bigDate, L"5000000000", L"3506"),
     },
     false},
};

class EntryRowsTest : public KAV::Test::WindowTest,
                      public testing::WithParamInterface<ArchiveCase> {};

TEST_P(EntryRowsTest, ListsEveryEntryInNameOrderWithItsCellsDataAndIcon) {
    const ArchiveCase& example = GetParam();
    // The list's own order is what sorts an archive whose directory is out of order.
    ASSERT_EQ(std::is_sorted(example.entries.begin(), example.entries.end(), nameOrder),
              example.directorySorted);
    std::vector<Entry> sorted = example.entries;
    std::stable_sort(sorted.begin(), sorted.end(), nameOrder);
    std::vector<ListedRow> expected;
    for (const Entry& entry : sorted) {
        expected.push_back(expectedRow(entry));
    }

    EntryListFrame list;
    ASSERT_TRUE(list.scan(archiveFixture(example.fixture)));
    EXPECT_EQ(list.rows(), expected);
    EXPECT_EQ(list.scanEndCount(), 1);
    EXPECT_EQ(list.scanEnd(), KAV::ZipFileParser::ScanEnd::complete);
}

INSTANTIATE_TEST_SUITE_P(RealArchives, EntryRowsTest, testing::ValuesIn(archiveCases));

// The shell's answers for a name differ with the part of it asked about, so the rows show which
// part the list asked for.
class EntryRowKindTest : public KAV::Test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(list.scan(archiveFixture(L"rows-infozip.zip")));
        for (const ListedRow& row : list.rows()) {
            rows[row.cells[EntryTable::nameColumn]] = row;
        }
    }

    EntryListFrame list;
    std::map<std::wstring, ListedRow> rows;
};

TEST_F(EntryRowKindTest, AFileShowsTheIconAndTypeOfItsNamesLastComponent) {
    const ListedRow& nested = rows[L"a/b/readme.txt"];
    EXPECT_EQ(nested.cells[EntryTable::typeColumn], shellTypeName(L"readme.txt"));
    EXPECT_EQ(nested.iconIndex, shellIconIndex(L"readme.txt", FILE_ATTRIBUTE_NORMAL));
    // A dot in a folder's name is no extension of the file below it.
    ASSERT_NE(shellTypeName(L"notes.v2/CHANGES"), shellTypeName(L"CHANGES"));
    EXPECT_EQ(rows[L"notes.v2/CHANGES"].cells[EntryTable::typeColumn], shellTypeName(L"CHANGES"));
}

// The main window's style with LVS_OWNERDATA in place of LVS_SORTASCENDING; the list shows and
// hides its scroll bars itself as its rows need them.
TEST_F(EntryRowKindTest, KeepsTheOwnerDataListStyleOnceTheScanHasEnded) {
    constexpr LONG scrollBars = WS_HSCROLL | WS_VSCROLL;
    const LONG style = GetWindowLongW(list.listView().getHwnd(), GWL_STYLE);
    EXPECT_EQ(style & ~scrollBars, 0x509110C9 & ~scrollBars);
}

TEST_F(EntryRowKindTest, AFolderShowsTheFolderIcon) {
    const int folderIcon = shellIconIndex(L"a/b/", FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_NE(folderIcon, shellIconIndex(L"b", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(rows[L"a/b/"].iconIndex, folderIcon);
    EXPECT_EQ(rows[L"a/b/"].cells[EntryTable::typeColumn], L"File Folder");
}

} // namespace
