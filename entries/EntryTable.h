// The rows of the entry list in the program's own memory, in the order the list shows them: the
// list asks for each cell as it draws it, so no row is copied into the control.
#pragma once

#include "entries/DateTimeText.h"
#include "entries/EntryRow.h"
#include "entries/NumberText.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace KAV {

class EntryTable {
public:
    enum Column {
        nameColumn,
        encryptionColumn,
        dateColumn,
        typeColumn,
        sizeColumn,
        packedColumn,
        methodColumn,
        ratioColumn,
        crcColumn
    };
    static constexpr int columnCount = 9;

    // No rows, ordered by name, ascending.
    void clear();
    // Moves the batch's rows in, each at its place in the current order: the new rows are sorted
    // among themselves (nothing to do for a batch already in that order), then each is put among
    // the others by a search that starts where the one before it went, so a batch costs about
    // its own size in compares, not the table's.
    void append(EntryBatch& batch);
    // Orders the rows by the column: names and types in the locale's order, dates by time,
    // sizes by number, ties by name and then by place in the directory. Descending is the exact
    // reverse of ascending.
    void sortBy(int column, bool descending);
    // A folder's rows: folder rows come before files whichever the order, and show the sizes of
    // what lies under them. Set before rows are appended.
    void setFoldersFirst(bool first) { foldersFirst = first; }

    // The rows shown: those whose names hold the filter's text, or all without a filter.
    int size() const { return static_cast<int>(visible().size()); }
    // Every row, shown or not.
    int getRowCount() const { return static_cast<int>(order.size()); }
    // Shows only the rows whose folded names hold `folded` (see foldName); empty shows all. The
    // filter holds for rows appended later and through sorts and clears.
    void setFilter(const std::wstring& folded);
    bool isFiltered() const { return !filterText.empty(); }
    // The row shown at `position`, 0 being the top.
    const EntryRow& row(int position) const { return rows[visible()[position]]; }
    // The index, as entry() takes it, of the row shown at `position`.
    int entryIndex(int position) const { return visible()[position]; }
    // Every row, shown or not, in the order the scan gave them.
    int entryCount() const { return static_cast<int>(rows.size()); }
    const EntryRow& entry(int index) const { return rows[index]; }
    // The entry's name as the filter compares it (see foldName).
    std::wstring_view foldedName(int index) const;
    // The cell's text, cut to `capacity` units with its terminator; empty for a position outside
    // the table.
    void cellText(int position, int column, wchar_t* buffer, int capacity) const;

    // The selection and the focused row belong to the entries, whatever their positions: they
    // follow them through sorts and new rows. Positions from `first` to `last` (inclusive) are
    // selected or not; -1 for both means every row.
    void select(int first, int last, bool selected);
    // The row at `position` has the focus, or none has for -1.
    void focus(int position);
    // The focused row's place in the current order; -1 for none.
    int focusedPosition() const;
    bool isFocused(int position) const {
        return focusedRow >= 0 && position >= 0 && position < size() &&
               visible()[position] == focusedRow;
    }
    int getSelectedCount() const { return selectedCount; }
    bool isSelected(int position) const { return selected[visible()[position]] != 0; }

    // The first position from `start` on, wrapping round to the top, whose name begins with
    // `prefix`, ignoring case; -1 for none.
    int findPrefix(int start, const wchar_t* prefix) const;

    int getSortColumn() const { return sortColumn; }
    bool isDescending() const { return descending; }
    int getFileCount() const { return fileCount; }
    int getFolderCount() const { return folderCount; }
    // The files' uncompressed and packed sizes added up.
    std::uint64_t getTotalSize() const { return totalSize; }
    std::uint64_t getPackedSize() const { return packedSize; }
    // The largest sizes the Size and Packed columns show.
    std::uint64_t getLargestSize() const { return largestSize; }
    std::uint64_t getLargestPacked() const { return largestPacked; }

private:
    // The folded names of a batch of rows, one after another, each ended by a terminator. One
    // search runs through a batch: at 300,000 rows, a search per name costs ten times as much.
    struct FoldedNames {
        int firstRow = 0;
        std::wstring text;
        // Where each row's name starts in `text`.
        std::vector<std::uint32_t> starts;
    };
    const std::vector<int>& visible() const { return filterText.empty() ? order : filtered; }
    // The folded names of the rows from `firstAdded` on, kept together.
    void keepFoldedNames(int firstAdded);
    // Marks the rows whose folded names hold the filter's text.
    void testNames(const FoldedNames& names);
    // The filtered rows from the order and each row's mark.
    void refilter();
    // Each row's place in the order by name; from the shown order when that is by name.
    const std::vector<int>& nameRanks();
    bool precedes(int left, int right) const;
    // The new rows' places, merged with the shown order into it.
    void mergeIntoOrder(const std::vector<int>& added);
    bool precedesAscending(const EntryRow& left, const EntryRow& right) const;

    NumberText numbers;
    // Formats each distinct date and time once, as the cells are drawn.
    mutable DateTimeText dateTimes;
    // Rows never move once in, and a growing table never copies them.
    std::deque<EntryRow> rows;
    // Indexes into `rows`, in the order shown, and those of them the filter lets through.
    std::vector<int> order;
    std::vector<int> filtered;
    std::wstring filterText;
    std::vector<FoldedNames> foldedNames;
    // By index into `rows`, with a filter: non-zero for a row whose name holds its text.
    std::vector<char> passing;
    // By index into `rows`; valid until rows are added while the order is not by name.
    std::vector<int> nameRank;
    bool nameRanksValid = false;
    // By index into `rows`: non-zero for a selected row.
    std::vector<char> selected;
    int selectedCount = 0;
    // Index into `rows`, or -1.
    int focusedRow = -1;
    int sortColumn = nameColumn;
    bool descending = false;
    bool foldersFirst = false;
    int fileCount = 0;
    int folderCount = 0;
    std::uint64_t totalSize = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t largestSize = 0;
    std::uint64_t largestPacked = 0;
};

// The space packing saved, 1 - packed / size, in hundredths of a percent and never below 0;
// -1 for a folder or an empty file, which have none.
int savedHundredths(const EntryRow& row);

// The text as the filter compares it: lower case by the user's locale's linguistic rules.
std::wstring foldName(const std::wstring& text);

} // namespace KAV
