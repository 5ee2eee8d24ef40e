// The program's own rows: the order of each column, ascending and exactly reversed, new rows
// merged into the current order, and cells cut to the buffers they are written to.
#include "entries/EntryTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <cwchar>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using KAV::EntryBatch;
using KAV::EntryRow;
using KAV::EntryTable;

// Each call builds its own EntryType, so two calls with one name yield distinct objects with equal
// text and equal sort keys. sampleRows relies on this to give "e" a type object other than
// textType while it must still tie with it in the type column.
std::shared_ptr<const KAV::EntryType> typeNamed(const wchar_t* name) {
    return std::make_shared<const KAV::EntryType>(KAV::EntryType{name, KAV::makeSortKey(name)});
}

const auto textType = typeNamed(L"Text Document");
const auto zipType = typeNamed(L"Compressed Folder");
const auto binaryType = typeNamed(L"Binary File");
const auto folderType = typeNamed(L"File Folder");

// "YYYY/MM/DD H:M" as the row's sort time, the number YYYYMMDDhhmm, and as DOS fields.
void setDate(EntryRow& row, const wchar_t* dateText) {
    // The fields start at zero, so a field that swscanf does not reach counts as zero. Leading
    // zeros are optional: "10:5" means five minutes past ten.
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0;
    std::swscanf(dateText, L"%u/%u/%u %u:%u", &year, &month, &day, &hour, &minute);
    // "2009/03/01 10:5" becomes 200903011005. The ull factors force 64-bit arithmetic; the year's
    // product alone is about 200 billion, far past what 32 bits hold.
    row.time = year * 100000000ull + month * 1000000ull + day * 10000ull + hour * 100ull + minute;
    // The year since 1980 takes the top seven bits, the month four and the day five. 2021/06/07
    // gives 41 << 9 | 6 << 5 | 7 = 21191. Dates must lie in 1980 to 2107, or the year no longer
    // fits.
    row.dosDate = static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
    // Hours start at bit 11 and minutes at bit 5; the low five bits, which hold seconds, stay
    // zero. 8:09 gives 16384 | 288 = 16672.
    row.dosTime = static_cast<std::uint16_t>(hour << 11 | minute << 5);
}

// Fills the fields the columns read. Callers set directoryIndex, encrypted and foldedName
// themselves when their test depends on them.
EntryRow makeRow(const wchar_t* name, const wchar_t* dateText, std::uint64_t size,
                 std::uint64_t packed, std::shared_ptr<const KAV::EntryType> type) {
    EntryRow row;
    row.name = name;
    row.sortKey = KAV::makeSortKey(name);
    setDate(row, dateText);
    row.uncompressedSize = size;
    row.compressedSize = packed;
    row.type = std::move(type);
    // A trailing slash marks a folder. back() needs at least one character, so the name must not
    // be empty.
    row.folder = row.name.back() == L'/';
    return row;
}

// Rows whose column orders all differ. Each row's directory place is
// its index here.
EntryBatch sampleRows() {
    // The repeated dates, sizes and types are deliberate ties, which the name has to settle.
    // Changing a value here means working out the lists in orderCases again.
    EntryBatch rows = {
        makeRow(L"b", L"2009/03/01 10:5", 10, 3, textType),
        makeRow(L"a", L"2009/03/01 9:33", 9, 30, zipType),
        makeRow(L"c", L"2009/03/01 9:33", 9, 3, textType),
        makeRow(L"A", L"2010/01/01 0:0", 100, 1, binaryType),
        makeRow(L"d/", L"2008/01/01 0:0", 0, 0, folderType),
        // The same type name from another lookup.
        makeRow(L"e", L"2011/01/01 0:0", 50, 7, typeNamed(L"Text Document")),
    };
    rows[1].encrypted = true;
    // The index is stored before the rows reach a table, because after sorting it is what tells
    // the tests which original row they are looking at.
    for (std::size_t place = 0; place < rows.size(); ++place) {
        rows[place].directoryIndex = static_cast<int>(place);
    }
    return rows;
}

// Reads the table through its shown positions and maps each one back to its row's directoryIndex.
// The result is the visible order in a form that can be compared with the lists in orderCases.
std::vector<int> shownPlaces(const EntryTable& table) {
    std::vector<int> places;
    for (int position = 0; position < table.size(); ++position) {
        places.push_back(table.row(position).directoryIndex);
    }
    return places;
}

// The label serves only to name the case in failure output, through PrintTo. Only the ascending
// order is stored, since the tests derive the descending one by reversing it.
struct OrderCase {
    const char* label;
    int column;
    // Directory places, top to bottom, ascending.
    std::vector<int> ascending;
};

void PrintTo(const OrderCase& example, std::ostream* stream) {
    *stream << example.label;
}

// Each list is a complete order with ties already settled. For packed sizes, d/ has 0, A has 1, b
// and c both have 3, e has 7 and a has 30, which gives 4, 3, 0, 2, 5, 1 with b ahead of c by name.
const OrderCase orderCases[] = {
    // "a" and "A" differ only by case: the locale puts the small letter first.
    {"names in the locale's order", EntryTable::nameColumn, {1, 3, 0, 2, 4, 5}},
    {"plain rows before encrypted ones", EntryTable::encryptionColumn, {3, 0, 2, 4, 5, 1}},
    // By text, 10:5 would come before 9:33.
    {"dates by time, ties by name", EntryTable::dateColumn, {4, 1, 2, 0, 3, 5}},
    {"type names in the locale's order", EntryTable::typeColumn, {3, 1, 4, 0, 2, 5}},
    // By text, 100 and 10 would come before 9; a folder has no size.
    {"sizes by number, folders first", EntryTable::sizeColumn, {4, 1, 2, 0, 5, 3}},
    {"packed sizes by number", EntryTable::packedColumn, {4, 3, 0, 2, 5, 1}},
};

class EntryTableOrderTest : public testing::TestWithParam<OrderCase> {};

// Runs once per column. The rows arrive in the table's initial order and are then sorted twice, so
// the second sort starts from the first one's result.
TEST_P(EntryTableOrderTest, SortsAscendingAndDescendingInExactlyTheReverseOrder) {
    const OrderCase& example = GetParam();
    EntryTable table;
    EntryBatch rows = sampleRows();
    table.append(rows);

    table.sortBy(example.column, false);
    EXPECT_EQ(shownPlaces(table), example.ascending);
    table.sortBy(example.column, true);
    std::vector<int> descending = example.ascending;
    // Reversing the whole list also reverses the ties. By size, a (1) precedes c (2) going up, so
    // c must precede a going down: 3, 5, 0, 2, 1, 4. A descending sort that kept ties in name
    // order would fail here.
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(shownPlaces(table), descending);
    EXPECT_EQ(table.getSortColumn(), example.column);
    EXPECT_TRUE(table.isDescending());
}

// Sets the order on an empty table and then appends in two parts, so the rows have to be placed by
// append itself rather than by a later sortBy.
TEST_P(EntryTableOrderTest, MergesRowsAppendedLaterIntoTheCurrentOrder) {
    const OrderCase& example = GetParam();
    EntryTable table;
    EntryBatch rows = sampleRows();
    // Moves the last four rows out before rows is shortened. Resizing first would destroy them,
    // and leaving out the resize would append their moved-from remains.
    EntryBatch later(std::make_move_iterator(rows.begin() + 2),
                     std::make_move_iterator(rows.end()));
    rows.resize(2);
    table.sortBy(example.column, true);
    table.append(rows);
    table.append(later);
    // append takes the rows out of the batch it is given, so a caller must not expect to read them
    // there afterwards.
    EXPECT_TRUE(later.empty());
    std::vector<int> descending = example.ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(shownPlaces(table), descending);
    // Turning the order round after the merge checks that the merged table still sorts as a whole.
    table.sortBy(example.column, false);
    EXPECT_EQ(shownPlaces(table), example.ascending);
}

INSTANTIATE_TEST_SUITE_P(Columns, EntryTableOrderTest, testing::ValuesIn(orderCases));

// The directory places of the selected rows, top to bottom.
std::vector<int> selectedPlaces(const EntryTable& table) {
    std::vector<int> places;
    for (int position = 0; position < table.size(); ++position) {
        if (table.isSelected(position)) {
            places.push_back(table.row(position).directoryIndex);
        }
    }
    return places;
}

std::vector<std::wstring> shownNames(const EntryTable& table) {
    std::vector<std::wstring> names;
    for (int position = 0; position < table.size(); ++position) {
        names.push_back(table.row(position).name);
    }
    return names;
}

// makeRow leaves foldedName alone, so rows meant for filter tests are built here. The filter text
// goes through the same foldName, which is why "RE" finds both "readme" and "Report.TXT".
EntryRow foldedRow(const wchar_t* name, std::uint64_t size) {
    EntryRow row = makeRow(name, L"2020/01/01 0:0", size, 0, textType);
    row.foldedName = KAV::foldName(row.name);
    return row;
}

// Steps one table through a narrower filter, a wider one, an append and a sort, with the filter
// left on between steps. Each step therefore starts from the rows that the one before it left
// visible.
TEST(EntryTableTest, TheFilterNarrowsWidensAndHoldsForNewRowsAndSorts) {
    EntryTable table;
    EntryBatch rows = {foldedRow(L"Report.TXT", 3), foldedRow(L"readme", 1),
                       foldedRow(L"src/rep.c", 2)};
    table.append(rows);
    table.setFilter(KAV::foldName(L"RE"));
    EXPECT_EQ(shownNames(table), (std::vector<std::wstring>{L"readme", L"Report.TXT", L"src/rep.c"}));
    // Narrowing from "re" to "rep" drops only "readme", the one name without the longer text.
    table.setFilter(KAV::foldName(L"rep"));
    EXPECT_EQ(shownNames(table), (std::vector<std::wstring>{L"Report.TXT", L"src/rep.c"}));
    table.setFilter(KAV::foldName(L"report"));
    EXPECT_EQ(shownNames(table), std::vector<std::wstring>{L"Report.TXT"});
    // Widening has to bring back "src/rep.c", which the "report" filter had hidden, so hidden rows
    // must stay in the table.
    table.setFilter(KAV::foldName(L"rep"));
    EXPECT_EQ(table.size(), 2);
    // One new row matches the filter and one does not. "a/REPEAT" must appear in its sorted place,
    // while "zzz" is kept but stays out of sight.
    EntryBatch later = {foldedRow(L"a/REPEAT", 0), foldedRow(L"zzz", 5)};
    table.append(later);
    EXPECT_EQ(shownNames(table),
              (std::vector<std::wstring>{L"a/REPEAT", L"Report.TXT", L"src/rep.c"}));
    // getRowCount includes the rows the filter hides, five here, whereas size() counts just the
    // three that are shown.
    EXPECT_EQ(table.getRowCount(), 5);
    // Sizes 3, 2 and 0 in descending order. "zzz", with 5, would lead the list if sorting brought
    // hidden rows back.
    table.sortBy(EntryTable::sizeColumn, true);
    EXPECT_EQ(shownNames(table),
              (std::vector<std::wstring>{L"Report.TXT", L"src/rep.c", L"a/REPEAT"}));
    table.setFilter(L"");
    EXPECT_EQ(table.size(), 5);
    EXPECT_FALSE(table.isFiltered());
}

// Guards against matches that run over from one name into the next, as could happen if names were
// searched as one joined text. "bc" spans ab and cd within the first batch, "de" spans the two
// batches, and "fa" would need the last name to run on into the first.
TEST(EntryTableTest, TheFilterFindsTextWithinOneNameOnly) {
    EntryTable table;
    EntryBatch first = {foldedRow(L"ab", 1), foldedRow(L"CD", 2)};
    EntryBatch second = {foldedRow(L"ef", 3)};
    table.append(first);
    table.append(second);
    // The ends of neighbouring names, in one batch and across two, make no match.
    for (const wchar_t* across : {L"bc", L"de", L"b", L"fa"}) {
        table.setFilter(KAV::foldName(across));
        // Wrapping "b" in a wstring makes this a comparison of text rather than of pointers. "b"
        // is the one entry that lies inside a single name, so it proves that the filter does find
        // something.
        EXPECT_EQ(shownNames(table), across == std::wstring(L"b")
                                         ? std::vector<std::wstring>{L"ab"}
                                         : std::vector<std::wstring>{})
            << testing::PrintToString(std::wstring(across));
    }
    table.setFilter(KAV::foldName(L"cd"));
    EXPECT_EQ(shownNames(table), std::vector<std::wstring>{L"CD"});
    table.setFilter(KAV::foldName(L"f"));
    EXPECT_EQ(shownNames(table), std::vector<std::wstring>{L"ef"});
}

// Selecting and focusing work on positions, but what they mark must be the row. The test marks
// rows by position, then moves them with a sort and an append and looks them up again by
// directoryIndex.
TEST(EntryTableTest, TheSelectionAndFocusFollowTheirRowsThroughSortsAndNewRows) {
    EntryTable table;
    EntryBatch rows = sampleRows();
    EntryBatch later(std::make_move_iterator(rows.begin() + 3),
                     std::make_move_iterator(rows.end()));
    rows.resize(3);
    table.append(rows);
    // By name: a (1), b (0), c (2).
    table.select(0, 1, true);
    table.focus(1);
    // By size the order becomes a (9), c (9), b (10). The focused b moves from position 1 to 2,
    // and the two selected rows are no longer neighbours.
    table.sortBy(EntryTable::sizeColumn, false);
    EXPECT_EQ(selectedPlaces(table), (std::vector<int>{1, 0}));
    EXPECT_EQ(table.row(table.focusedPosition()).directoryIndex, 0);
    // The folder "d/" comes first by size and moves every other row down.
    table.append(later);
    EXPECT_EQ(selectedPlaces(table), (std::vector<int>{1, 0}));
    EXPECT_EQ(table.getSelectedCount(), 2);
    EXPECT_EQ(table.row(table.focusedPosition()).directoryIndex, 0);
    // A range of -1 to -1 stands for all rows.
    table.select(-1, -1, true);
    EXPECT_EQ(table.getSelectedCount(), table.size());
    // The second call deselects a row that is already deselected. The count must drop by one in
    // total, so it has to follow real changes rather than calls.
    table.select(0, 0, false);
    table.select(0, 0, false);
    EXPECT_EQ(table.getSelectedCount(), table.size() - 1);
    table.clear();
    EXPECT_EQ(table.getSelectedCount(), 0);
    // With no rows left, -1 says that nothing has the focus.
    EXPECT_EQ(table.focusedPosition(), -1);
}

// Batches of every size, some already in order, merged one after another: the result is the
// order one sort of all the rows gives, for names with duplicates and for sizes with many ties.
TEST(EntryTableTest, MergesManyBatchesIntoTheOrderOneSortGives) {
    constexpr int rowCount = 3000;
    // One pass over the list adds 2000 rows. The second pass reaches 2776, so its batch of 1000 is
    // cut to the 224 rows still needed to make 3000.
    const int batchSizes[] = {1, 2, 3, 700, 5, 1, 64, 1000, 13, 211};
    // Writing int{...} gives the three pairs one type, std::pair<int, bool>, which the braced list
    // needs for its element type to be deduced.
    for (const auto& [column, descending] : {std::pair{int{EntryTable::nameColumn}, false},
                                             std::pair{int{EntryTable::nameColumn}, true},
                                             std::pair{int{EntryTable::sizeColumn}, false}}) {
        EntryTable merged;
        merged.sortBy(column, descending);
        int place = 0;
        for (std::size_t batchIndex = 0; place < rowCount; ++batchIndex) {
            const int size = batchSizes[batchIndex % std::size(batchSizes)];
            EntryBatch batch;
            for (int row = 0; row < size && place < rowCount; ++row, ++place) {
                // Each name twice, far apart in the directory; every other batch in order.
                const int number = batchIndex % 2 == 0 ? place % 1500 : place * 7 % 1500;
                const std::wstring name = L"n" + std::to_wstring(number);
                // The size is the number modulo 10, so 3000 rows share ten sizes and the order
                // within a size rests on the tie-breaks.
                batch.push_back(makeRow(name.c_str(), L"2020/01/01 0:0", number % 10, 0, textType));
                batch.back().directoryIndex = place;
            }
            merged.append(batch);
        }
        // The order is copied before sortBy runs, so it shows the work of the merges alone.
        const std::vector<int> appended = shownPlaces(merged);
        merged.sortBy(column, descending);
        EXPECT_EQ(appended, shownPlaces(merged)) << column << (descending ? " descending" : "");
    }
}

// The expected key comes from LCMapStringW with a buffer of exactly the needed size. The lengths
// run from one character to 5000, so short and long keys go through the same comparison.
TEST(EntryRowTest, MakesTheSameSortKeyWhetherOrNotItFitsTheStackBuffer) {
    for (const std::size_t length : {1, 40, 250, 300, 1000, 5000}) {
        std::wstring name;
        for (std::size_t index = 0; index < length; ++index) {
            name += static_cast<wchar_t>(index % 3 == 0 ? L'\u00e9' : L'a' + index % 26);
        }
        // With no output buffer the call returns the size the key needs. For LCMAP_SORTKEY that is
        // in bytes and includes the closing zero, so makeSortKey has to keep that zero as well.
        const int size =
            LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, name.c_str(), -1, nullptr, 0);
        std::string expected(size, '\0');
        // A sort key is a string of bytes even though the parameter is typed as wide characters,
        // hence the cast and a size given in bytes.
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, name.c_str(), -1,
                     reinterpret_cast<wchar_t*>(expected.data()), size);
        EXPECT_EQ(KAV::makeSortKey(name.c_str()), expected) << length;
    }
}

TEST(EntryTableTest, CountsFilesAndFoldersAndAddsUpTheFilesSizes) {
    EntryTable table;
    EntryBatch rows = sampleRows();
    table.append(rows);
    EXPECT_EQ(table.getFileCount(), 5);
    EXPECT_EQ(table.getFolderCount(), 1);
    EXPECT_EQ(table.getTotalSize(), 10u + 9 + 9 + 100 + 50);

    // Moves the order away from its default first; otherwise the checks after clear could not tell
    // a reset order from an untouched one.
    table.sortBy(EntryTable::sizeColumn, true);
    table.clear();
    EXPECT_EQ(table.size(), 0);
    EXPECT_EQ(table.getFileCount(), 0);
    EXPECT_EQ(table.getTotalSize(), 0u);
    EXPECT_EQ(table.getSortColumn(), EntryTable::nameColumn);
    EXPECT_FALSE(table.isDescending());
}

struct CellCase {
    int column;
    const wchar_t* text;
};

void PrintTo(const CellCase& example, std::ostream* stream) {
    *stream << "column " << example.column;
}

// Puts one row in the table, so position 0 is valid and both 1 and -1 lie outside.
class EntryTableCellTest : public testing::TestWithParam<CellCase> {
protected:
    // The packed size does not fit in 32 bits, so a cell built from a truncated value would show
    // 705,032,704 instead.
    void SetUp() override {
        EntryBatch rows = {
            makeRow(L"folder/long-name.txt", L"2021/06/07 8:9", 4000000000, 5000000000, textType)};
        rows[0].encrypted = true;
        table.append(rows);
    }

    // The buffer after the table wrote the cell into its first `capacity` units.
    std::wstring written(int position, int capacity) const {
        // The # filler reveals writes past the capacity: a unit the table leaves alone still holds
        // #. The capacity must not exceed bufferLength, since the table is told nothing of the
        // real length.
        std::wstring buffer(bufferLength, L'#');
        table.cellText(position, GetParam().column, buffer.data(), capacity);
        return buffer;
    }

    static constexpr std::size_t bufferLength = 8;
    EntryTable table;
};

TEST_P(EntryTableCellTest, WritesTheCellWithItsTerminatorWithinTheCapacity) {
    const std::wstring text = GetParam().text;
    std::wstring full(64, L'#');
    table.cellText(0, GetParam().column, full.data(), static_cast<int>(full.size()));
    // Compares one unit more than the text has, so a missing terminator fails too.
    EXPECT_EQ(full.substr(0, text.size() + 1), text + L'\0');

    // Capacity 4 leaves room for three characters and the terminator: "folder/long-name.txt"
    // becomes "fol", a zero and four #. The one-character "+" is not cut and leaves six # instead.
    const std::wstring cut = text.substr(0, 3) + L'\0';
    EXPECT_EQ(written(0, 4), cut + std::wstring(bufferLength - cut.size(), L'#'));
    EXPECT_EQ(written(0, 1), L'\0' + std::wstring(bufferLength - 1, L'#'));
    // With capacity 0 not even the terminator may be written, unlike capacity 1, where the
    // terminator is all that fits.
    EXPECT_EQ(written(0, 0), std::wstring(bufferLength, L'#'));
}

// A bad position must still leave a terminated, empty string, so the caller never shows old buffer
// contents.
TEST_P(EntryTableCellTest, WritesAnEmptyCellForAPositionOutsideTheTable) {
    const std::wstring empty = L'\0' + std::wstring(bufferLength - 1, L'#');
    EXPECT_EQ(written(1, 4), empty);
    EXPECT_EQ(written(-1, 4), empty);
}

// The expected date and digit grouping are in US English form, so these cases depend on the user's
// regional settings.
INSTANTIATE_TEST_SUITE_P(Columns, EntryTableCellTest,
                         testing::Values(CellCase{EntryTable::nameColumn, L"folder/long-name.txt"},
                                         CellCase{EntryTable::encryptionColumn, L"+"},
                                         CellCase{EntryTable::dateColumn, L"6/7/2021 8:09 AM"},
                                         CellCase{EntryTable::typeColumn, L"Text Document"},
                                         CellCase{EntryTable::sizeColumn, L"4,000,000,000"},
                                         CellCase{EntryTable::packedColumn, L"5,000,000,000"}));

TEST(NumberTextTest, GroupsDigitsAsTheLocaleSaysWithoutDecimals) {
    const KAV::NumberText numbers;
    EXPECT_EQ(numbers.format(0), L"0");
    EXPECT_EQ(numbers.format(999), L"999");
    EXPECT_EQ(numbers.format(1234567), L"1,234,567");
    // The largest unsigned 64-bit value, which would come out wrong if it passed through a signed
    // type.
    EXPECT_EQ(numbers.format(18446744073709551615u), L"18,446,744,073,709,551,615");
}

// A final ";0" means that the last group repeats, and it is dropped: "3;2;0" gives 32, three
// digits and then twos. Without it a zero is added, so "3" gives 30, a single group of three with
// the remaining digits together.
TEST(NumberTextTest, ReadsTheLocalesGroupingText) {
    EXPECT_EQ(KAV::groupingOf(L"3;0"), 3u);
    EXPECT_EQ(KAV::groupingOf(L"3;2;0"), 32u);
    EXPECT_EQ(KAV::groupingOf(L"3"), 30u);
    EXPECT_EQ(KAV::groupingOf(L"0;0"), 0u);
}

} // namespace
