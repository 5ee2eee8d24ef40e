// The owner-data entry list over archives built here and by real tools: the locale order with
// equal names in directory order, across batches, and the sort by a clicked column header.
#include "tests/window/WindowTestSupport.h"
#include "tests/entries/EntryListFrame.h"
#include "tests/entries/ShellAnswers.h"
#include "tests/zip/TemporaryPath.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "entries/EntryTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using KAV::EntryTable;
using ZipTesting::CentralRecord;
using ZipTesting::EntryListFrame;

constexpr std::uint16_t utf8Flag = 0x0800;
constexpr int nameColumn = 0;
constexpr int sizeColumn = 4;
constexpr int sortArrows = HDF_SORTUP | HDF_SORTDOWN;

// A name as the list shows it and the size that tells equal names apart.
using NamedSize = std::pair<std::wstring, std::wstring>;

std::uint16_t dosDate(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::uint16_t dosTime(int hour, int minute) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5));
}

std::string utf8(const std::wstring& text) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), length, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

// A file entry with a UTF-8 name; its size is its place in the directory.
CentralRecord numberedFile(const std::wstring& name, std::uint32_t place) {
    return CentralRecord(utf8(name), utf8Flag, place, place);
}

// Ascending as CompareStringW orders names in the user's locale, equal names as they came.
std::vector<NamedSize> localeOrder(std::vector<NamedSize> names) {
    std::stable_sort(names.begin(), names.end(), [](const NamedSize& left, const NamedSize& right) {
        return lstrcmpW(left.first.c_str(), right.first.c_str()) < 0;
    });
    return names;
}

std::vector<NamedSize> namedSizes(const std::vector<CentralRecord>& records) {
    std::vector<NamedSize> names;
    for (std::size_t place = 0; place < records.size(); ++place) {
        const std::wstring name =
            std::wstring(records[place].name.begin(), records[place].name.end());
        names.emplace_back(name, std::to_wstring(place));
    }
    return names;
}

class EntryListTest : public KAV::Test::WindowTest {
protected:
    // Writes the archive to a file of its own and scans it into the list.
    void scanArchive(const std::vector<CentralRecord>& records) {
        archive.writeFile(ZipTesting::ZipArchiveBuilder().entries(records).bytes());
        ASSERT_TRUE(list.scan(archive.wide()));
        ASSERT_EQ(list.scanEnd(), KAV::ZipFileParser::ScanEnd::complete);
    }

    // The sizes without their digit grouping: here they only tell the entries apart.
    std::vector<NamedSize> listedNamesAndSizes() const {
        std::vector<NamedSize> listed;
        for (const ZipTesting::ListedRow& row : list.rows()) {
            std::wstring size = row.cells[sizeColumn];
            size.erase(std::remove(size.begin(), size.end(), L','), size.end());
            listed.emplace_back(row.cells[nameColumn], size);
        }
        return listed;
    }

    ZipTesting::TemporaryPath archive;
    EntryListFrame list;
};

TEST_F(EntryListTest, OrdersNamesAsTheLocaleDoesWithEqualNamesInDirectoryOrder) {
    const std::vector<std::wstring> names = {
        L"b.txt",  L"B.txt",      L"a.txt",
        L"b.txt",  L"\u00e9.txt", L"e.txt",
        L"E.txt",  L"\u00c9.txt", L"r\u00e9sum\u00e9",
        L"resume", L"Resume",     L"a.txt",
        L"e.txt",  L"co-op",      L"coop",
        L"Coop",   L"b.txt",      L"a-b/",
    };
    std::vector<CentralRecord> records;
    std::vector<NamedSize> directory;
    for (std::size_t place = 0; place < names.size(); ++place) {
        records.push_back(numberedFile(names[place], static_cast<std::uint32_t>(place)));
        const bool folder = names[place].back() == L'/';
        directory.emplace_back(names[place], folder ? L"" : std::to_wstring(place));
    }
    const std::vector<NamedSize> expected = localeOrder(directory);
    // The locale's order is not the order of the characters' codes.
    ASSERT_FALSE(std::is_sorted(expected.begin(), expected.end()));

    scanArchive(records);
    EXPECT_EQ(listedNamesAndSizes(), expected);
}

// More rows than one batch holds: later batches merge into the rows already shown, and a name's
// second entry comes in another batch than its first.
TEST_F(EntryListTest, MergesBatchesIntoOneOrderWithEqualNamesInDirectoryOrder) {
    constexpr std::uint32_t entryCount = 10000;
    const wchar_t* const extensions[] = {L".dat", L".txt", L".bin"};
    std::vector<CentralRecord> records;
    for (std::uint32_t place = 0; place < entryCount; ++place) {
        // Each number comes twice, half the directory apart, in no order.
        const std::uint32_t number = place * 7919 % (entryCount / 2);
        const std::wstring name = L"entry-" + std::to_wstring(number) + extensions[number % 3];
        records.push_back(numberedFile(name, place));
    }
    const std::vector<NamedSize> expected = localeOrder(namedSizes(records));

    scanArchive(records);
    const std::vector<NamedSize> listed = listedNamesAndSizes();
    ASSERT_EQ(listed.size(), entryCount);
    EXPECT_EQ(listed, expected);
}

TEST_F(EntryListTest, ListsEveryEntryOfALargeArchiveInLocaleOrder) {
    ASSERT_TRUE(list.scan(ZipTesting::archiveFixture(L"python-3000.zip")));
    const std::vector<std::wstring> names = list.names();
    ASSERT_EQ(names.size(), 3006u);
    const auto outOfOrder =
        std::adjacent_find(names.begin(), names.end(), [](const auto& left, const auto& right) {
            return lstrcmpW(left.c_str(), right.c_str()) > 0;
        });
    EXPECT_EQ(outOfOrder, names.end());
}

// As when an archive is opened while another is still being listed: the rows of the scan the
// list no longer follows never show.
TEST_F(EntryListTest, TakesRowsOnlyFromTheScanItFollows) {
    ASSERT_TRUE(list.scan(ZipTesting::archiveFixture(L"rows-python.zip")));
    const std::vector<ZipTesting::ListedRow> alone = list.rows();

    ASSERT_TRUE(list.scanTogether({ZipTesting::archiveFixture(L"python-3000.zip"),
                                   ZipTesting::archiveFixture(L"rows-python.zip")},
                                  1));
    EXPECT_EQ(list.rows(), alone);
    EXPECT_EQ(list.scanEndCount(), 2);
}

TEST_F(EntryListTest, CutsACellToTheBufferItIsReadInto) {
    scanArchive({numberedFile(L"a-long-name.txt", 0)});
    wchar_t text[8];
    std::fill(std::begin(text), std::end(text), L'#');
    LVITEMW record = {};
    record.pszText = text;
    record.cchTextMax = 4;
    SendMessageW(list.listView().getHwnd(), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(std::wstring(text, 8), std::wstring(L"a-l\0####", 8));
}

// Names, sizes and dates whose orders differ from each other and from the order of their texts.
const std::vector<CentralRecord> sortRecords = {
    CentralRecord("delta.txt", 0, 100, 50, dosDate(2009, 3, 1), dosTime(10, 5)),
    CentralRecord("alpha.zip", 0, 9, 9, dosDate(2009, 3, 1), dosTime(9, 33)),
    CentralRecord("charlie.txt", 0, 20, 10, dosDate(2010, 1, 1), dosTime(0, 0)),
    CentralRecord("bravo.bin", 0, 9, 9, dosDate(2009, 3, 1), dosTime(9, 33)),
    CentralRecord("echo/", 0, 0, 0, dosDate(2008, 6, 6), dosTime(6, 6)),
};

class EntryListSortTest : public EntryListTest {
protected:
    void SetUp() override {
        EntryListTest::SetUp();
        scanArchive(sortRecords);
    }

    std::vector<std::wstring> reversed(std::vector<std::wstring> names) {
        std::reverse(names.begin(), names.end());
        return names;
    }

    // The column whose header shows an arrow, and whether it points down; -1 when none does.
    std::pair<int, bool> arrow() const {
        for (int column = 0; column < EntryTable::columnCount; ++column) {
            const int format = list.headerFormat(column);
            if ((format & sortArrows) != 0) {
                return {column, (format & sortArrows) == HDF_SORTDOWN};
            }
        }
        return {-1, false};
    }
};

const std::vector<std::wstring> byName = {L"alpha.zip", L"bravo.bin", L"charlie.txt", L"delta.txt",
                                          L"echo/"};
// A folder has no size and comes first; equal sizes go by name.
const std::vector<std::wstring> bySize = {L"echo/", L"alpha.zip", L"bravo.bin", L"charlie.txt",
                                          L"delta.txt"};
// 9:33 comes before 10:5 of the same day; equal times go by name.
const std::vector<std::wstring> byDate = {L"echo/", L"alpha.zip", L"bravo.bin", L"delta.txt",
                                          L"charlie.txt"};

TEST_F(EntryListSortTest, ListsByNameWithoutAnArrowAfterAScan) {
    EXPECT_EQ(list.names(), byName);
    EXPECT_EQ(arrow(), std::make_pair(-1, false));
}

TEST_F(EntryListSortTest, AHeaderClickSortsByThatColumnAndASecondClickReversesIt) {
    list.clickHeader(EntryTable::sizeColumn);
    EXPECT_EQ(list.names(), bySize);
    EXPECT_EQ(arrow(), std::make_pair(int{EntryTable::sizeColumn}, false));

    list.clickHeader(EntryTable::sizeColumn);
    EXPECT_EQ(list.names(), reversed(bySize));
    EXPECT_EQ(arrow(), std::make_pair(int{EntryTable::sizeColumn}, true));

    list.clickHeader(EntryTable::dateColumn);
    EXPECT_EQ(list.names(), byDate);
    EXPECT_EQ(arrow(), std::make_pair(int{EntryTable::dateColumn}, false));

    list.clickHeader(EntryTable::nameColumn);
    EXPECT_EQ(list.names(), byName);
    EXPECT_EQ(arrow(), std::make_pair(int{EntryTable::nameColumn}, false));
}

TEST_F(EntryListSortTest, SortsByTheShellsTypeNamesInLocaleOrder) {
    std::vector<std::pair<std::wstring, std::wstring>> typed;
    for (const std::wstring& name : byName) {
        const bool folder = name.back() == L'/';
        typed.emplace_back(folder ? L"File Folder" : ZipTesting::shellTypeName(name), name);
    }
    std::stable_sort(typed.begin(), typed.end(), [](const auto& left, const auto& right) {
        return lstrcmpW(left.first.c_str(), right.first.c_str()) < 0;
    });
    std::vector<std::wstring> byType;
    for (const auto& [type, name] : typed) {
        byType.push_back(name);
    }

    list.clickHeader(EntryTable::typeColumn);
    EXPECT_EQ(list.names(), byType);
    list.clickHeader(EntryTable::typeColumn);
    EXPECT_EQ(list.names(), reversed(byType));
    EXPECT_EQ(arrow(), std::make_pair(int{EntryTable::typeColumn}, true));
}

TEST_F(EntryListSortTest, ANewScanComesInTheOrderChosenBefore) {
    list.clickHeader(EntryTable::sizeColumn);
    list.clickHeader(EntryTable::sizeColumn);
    const std::vector<std::wstring> bySizeDown = list.names();
    ASSERT_NE(bySizeDown, byName);
    scanArchive(sortRecords);
    EXPECT_EQ(list.names(), bySizeDown);
    EXPECT_EQ(arrow(), std::make_pair(int{EntryTable::sizeColumn}, true));
}

} // namespace
