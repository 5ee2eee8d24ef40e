#include "entries/EntryTable.h"

#include "entries/EntryMethod.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>
#include <unordered_map>

namespace KAV {

namespace {

const wchar_t encryptedMark[] = L"+";

// A row's place in a full sort: its key in the sorted column, then its place by name.
struct SortItem {
    std::uint64_t primary;
    int nameRank;
    int row;
};

// Compares integers only, so a full sort reads no strings here. Name ranks are unique, so no two
// items tie and an unstable sort still gives one definite result.
bool itemPrecedes(const SortItem& left, const SortItem& right) {
    return left.primary != right.primary ? left.primary < right.primary
                                         : left.nameRank < right.nameRank;
}

const std::string& typeKey(const EntryType* type) {
    // Static because a reference to it is returned; it stands in for the key of a row without a
    // type.
    static const std::string none;
    return type != nullptr ? type->sortKey : none;
}

// Folders have no size of their own; they come before every file. In a folder's rows they carry
// the size of what lies under them.
std::uint64_t sizeKey(const EntryRow& row, std::uint64_t size, bool folderSizes) {
    return row.folder && !folderSizes ? 0 : size + 1;
}

// The row's key in a column that orders by number; 0 in the others.
std::uint64_t numberKey(const EntryRow& row, int column, bool folderSizes) {
    switch (column) {
    case EntryTable::encryptionColumn:
        return row.encrypted ? 1 : 0;
    case EntryTable::dateColumn:
        return row.time;
    case EntryTable::sizeColumn:
        return sizeKey(row, row.uncompressedSize, folderSizes);
    case EntryTable::packedColumn:
        return sizeKey(row, row.compressedSize, folderSizes);
    case EntryTable::methodColumn:
        return row.folder ? 0 : 1 + methodRank(row.method, row.aesStrength);
    case EntryTable::ratioColumn:
        return static_cast<std::uint64_t>(savedHundredths(row) + 1);
    case EntryTable::crcColumn:
        return row.folder ? 0 : std::uint64_t{row.crc32} + 1;
    default:
        return 0;
    }
}

// The rank of each row's type name in the locale's order; equal names share a rank.
std::unordered_map<const EntryType*, std::uint64_t> rankTypes(const std::deque<EntryRow>& rows) {
    std::vector<const EntryType*> types;
    for (const EntryRow& row : rows) {
        types.push_back(row.type.get());
    }
    // Sorting by address first puts equal pointers side by side for unique, so the costlier key
    // comparisons run once per distinct type, not per row.
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    std::sort(types.begin(), types.end(), [](const EntryType* left, const EntryType* right) {
        return typeKey(left) < typeKey(right);
    });
    std::unordered_map<const EntryType*, std::uint64_t> ranks;
    std::uint64_t rank = 0;
    for (std::size_t index = 0; index < types.size(); ++index) {
        // Different type objects may carry equal keys: keys A, A, B get ranks 0, 0, 1, so rows of
        // the first two mix by name.
        if (index > 0 && typeKey(types[index]) != typeKey(types[index - 1])) {
            ++rank;
        }
        ranks[types[index]] = rank;
    }
    return ranks;
}

void copyText(const wchar_t* text, wchar_t* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return;
    }
    // One place is kept for the terminator: with a capacity of 4, "Stored" becomes "Sto".
    const std::size_t length = std::min<std::size_t>(std::wcslen(text), capacity - 1);
    std::wmemcpy(buffer, text, length);
    buffer[length] = L'\0';
}

} // namespace

void EntryTable::clear() {
    rows.clear();
    order.clear();
    nameRank.clear();
    nameRanksValid = false;
    foldedNames.clear();
    passing.clear();
    selected.clear();
    selectedCount = 0;
    focusedRow = -1;
    sortColumn = nameColumn;
    descending = false;
    fileCount = 0;
    folderCount = 0;
    totalSize = 0;
    packedSize = 0;
    largestSize = 0;
    largestPacked = 0;
}

void EntryTable::append(EntryBatch& batch) {
    if (batch.empty()) {
        return;
    }
    const int firstAdded = static_cast<int>(rows.size());
    std::vector<int> added;
    added.reserve(batch.size());
    for (EntryRow& entry : batch) {
        if (entry.folder) {
            ++folderCount;
        } else {
            ++fileCount;
            totalSize += entry.uncompressedSize;
            packedSize += entry.compressedSize;
            if (entry.sizesKnown) {
                largestSize = std::max(largestSize, entry.uncompressedSize);
                largestPacked = std::max(largestPacked, entry.compressedSize);
            }
        }
        added.push_back(static_cast<int>(rows.size()));
        rows.push_back(std::move(entry));
    }
    keepFoldedNames(firstAdded);
    batch.clear();
    if (isFiltered()) {
        testNames(foldedNames.back());
    }
    nameRank.resize(rows.size());
    selected.resize(rows.size());
    nameRanksValid = false;
    auto compare = [this](int left, int right) { return precedes(left, right); };
    if (!std::is_sorted(added.begin(), added.end(), compare)) {
        std::sort(added.begin(), added.end(), compare);
    }
    mergeIntoOrder(added);
}

void EntryTable::mergeIntoOrder(const std::vector<int>& added) {
    auto compare = [this](int left, int right) { return precedes(left, right); };
    // Merged in place from the back: a batch that goes after every row shown (names that come in
    // order) moves no row, and no new order is allocated, whatever the table's size.
    const std::ptrdiff_t shownRows = static_cast<std::ptrdiff_t>(order.size());
    order.resize(order.size() + added.size());
    auto shownEnd = order.begin() + shownRows;
    auto written = order.end();
    for (auto row = added.crbegin(); row != added.crend(); ++row) {
        // The first of the shown rows left that comes after `row`: looked for in steps that
        // double back from the end of those left, then by halves within the last step.
        const std::ptrdiff_t left = shownEnd - order.begin();
        std::ptrdiff_t bound = 1;
        while (bound <= left && compare(*row, shownEnd[-bound])) {
            bound *= 2;
        }
        const auto after =
            std::upper_bound(shownEnd - std::min(bound, left), shownEnd - bound / 2, *row, compare);
        written = std::move_backward(after, shownEnd, written);
        *--written = *row;
        shownEnd = after;
    }
    refilter();
}

void EntryTable::sortBy(int column, bool descendingOrder) {
    const std::vector<int>& byName = nameRanks();
    const auto typeRanks = column == typeColumn
                               ? rankTypes(rows)
                               : std::unordered_map<const EntryType*, std::uint64_t>();
    std::vector<SortItem> items;
    items.reserve(rows.size());
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const EntryRow& entry = rows[index];
        const std::uint64_t primary = column == typeColumn ? typeRanks.at(entry.type.get())
                                                           : numberKey(entry, column, foldersFirst);
        items.push_back({primary, byName[index], index});
    }
    std::sort(items.begin(), items.end(), itemPrecedes);
    // No two rows share a name rank, so the reverse is exactly the descending order.
    if (descendingOrder) {
        std::reverse(items.begin(), items.end());
    }
    if (foldersFirst) {
        std::stable_partition(items.begin(), items.end(),
                              [this](const SortItem& item) { return rows[item.row].folder; });
    }
    for (std::size_t position = 0; position < items.size(); ++position) {
        order[position] = items[position].row;
    }
    sortColumn = column;
    descending = descendingOrder;
    refilter();
}

void EntryTable::setFilter(const std::wstring& folded) {
    filterText = folded;
    if (isFiltered()) {
        // Testing only ever sets flags, so the old filter's must be zeroed first. This also sizes
        // the vector for rows that came while no filter was set.
        passing.assign(rows.size(), 0);
        for (const FoldedNames& names : foldedNames) {
            testNames(names);
        }
    }
    refilter();
}

// Joins the names of one append into a single text, so that one search covers them all. "ab" and
// "c" are stored with a terminator after each, with starts 0 and 3.
void EntryTable::keepFoldedNames(int firstAdded) {
    FoldedNames names;
    names.firstRow = firstAdded;
    std::size_t length = 0;
    for (auto entry = rows.begin() + firstAdded; entry != rows.end(); ++entry) {
        length += (entry->foldedName.empty() ? entry->name : entry->foldedName).size() + 1;
    }
    names.text.reserve(length);
    names.starts.reserve(rows.size() - firstAdded);
    for (auto entry = rows.begin() + firstAdded; entry != rows.end(); ++entry) {
        names.starts.push_back(static_cast<std::uint32_t>(names.text.size()));
        names.text += entry->foldedName.empty() ? entry->name : entry->foldedName;
        // No filter text holds a terminator, so no match runs from one name into the next.
        names.text += L'\0';
        // Swapping with a temporary frees the string's memory, which clear() could keep.
        std::wstring().swap(entry->foldedName);
    }
    foldedNames.push_back(std::move(names));
}

std::wstring_view EntryTable::foldedName(int index) const {
    // The batch of names the entry's lies in: the last that starts at or before it.
    const auto after = std::upper_bound(
        foldedNames.begin(), foldedNames.end(), index,
        [](int wanted, const FoldedNames& names) { return wanted < names.firstRow; });
    if (after == foldedNames.begin() || index < 0 || index >= entryCount()) {
        return {};
    }
    const FoldedNames& names = *(after - 1);
    const std::size_t place = static_cast<std::size_t>(index - names.firstRow);
    const std::size_t start = names.starts[place];
    const std::size_t end =
        place + 1 < names.starts.size() ? names.starts[place + 1] : names.text.size();
    // Less the name's terminator.
    return std::wstring_view(names.text).substr(start, end - start - 1);
}

void EntryTable::testNames(const FoldedNames& names) {
    // Rows added since the last test get a flag of 0 here.
    passing.resize(rows.size());
    const std::wstring_view text(names.text);
    std::size_t found = text.find(filterText);
    while (found != std::wstring_view::npos) {
        // The name the text was found in is the last that starts at or before it.
        const auto next = std::upper_bound(names.starts.begin(), names.starts.end(),
                                           static_cast<std::uint32_t>(found));
        passing[names.firstRow + (next - names.starts.begin()) - 1] = 1;
        if (next == names.starts.end()) {
            break;
        }
        // Goes on at the next name, as further matches in this one change nothing. With starts 0
        // and 3, a match at 1 marks the first row and the search resumes at 3.
        found = text.find(filterText, *next);
    }
}

void EntryTable::refilter() {
    filtered.clear();
    if (filterText.empty()) {
        return;
    }
    // Walking the order, not the rows, gives the filtered list the same sort.
    for (int index : order) {
        if (passing[index]) {
            filtered.push_back(index);
        }
    }
}

std::wstring foldName(const std::wstring& text) {
    constexpr DWORD folding = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
    const int length =
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, folding, text.c_str(),
                      static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr, 0);
    std::wstring folded(length > 0 ? length : 0, L'\0');
    if (length > 0) {
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, folding, text.c_str(),
                      static_cast<int>(text.size()), folded.data(), length, nullptr, nullptr, 0);
    }
    return folded;
}

void EntryTable::select(int first, int last, bool on) {
    // Two negative positions mean the whole list.
    if (first < 0 && last < 0) {
        first = 0;
        last = size() - 1;
    }
    first = std::max(first, 0);
    last = std::min(last, size() - 1);
    for (int position = first; position <= last; ++position) {
        char& flag = selected[visible()[position]];
        // Adds the difference between new and old state, so selecting a selected row again adds 0
        // and the count stays right when ranges overlap.
        selectedCount += (on ? 1 : 0) - (flag != 0 ? 1 : 0);
        flag = on ? 1 : 0;
    }
}

void EntryTable::focus(int position) {
    // Keeps the row, not the position, so the focus follows its entry through a sort; a position
    // out of range clears it.
    focusedRow = position >= 0 && position < size() ? visible()[position] : -1;
}

int EntryTable::findPrefix(int start, const wchar_t* prefix) const {
    const int prefixLength = static_cast<int>(std::wcslen(prefix));
    const int count = size();
    for (int step = 0; step < count; ++step) {
        // Wraps round so that each row is tried once: from 3 in a list of 5, the positions are 3,
        // 4, 0, 1, 2.
        const int position = (std::max(start, 0) + step) % count;
        const std::wstring& name = row(position).name;
        const int compared = std::min(prefixLength, static_cast<int>(name.size()));
        if (compared == prefixLength &&
            CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), compared,
                            prefix, prefixLength, nullptr, nullptr, 0) == CSTR_EQUAL) {
            return position;
        }
    }
    return -1;
}

int EntryTable::focusedPosition() const {
    if (focusedRow < 0) {
        return -1;
    }
    const std::vector<int>& shown = visible();
    const auto place = std::find(shown.begin(), shown.end(), focusedRow);
    // A focused row hidden by the filter also gives -1, but stays remembered and is found again
    // once it is shown.
    return place != shown.end() ? static_cast<int>(place - shown.begin()) : -1;
}

const std::vector<int>& EntryTable::nameRanks() {
    if (sortColumn == nameColumn) {
        // The shown order is the order by name, or its reverse.
        const int count = getRowCount();
        for (int position = 0; position < count; ++position) {
            // In a descending list of 5, the top row gets rank 4, so ranks ascend by name in
            // either direction.
            nameRank[order[position]] = descending ? count - 1 - position : position;
        }
    } else if (!nameRanksValid) {
        // Sorts a copy, as the shown order must not change; the ranks then serve later sorts until
        // rows are added or cleared.
        std::vector<int> byName = order;
        std::sort(byName.begin(), byName.end(),
                  [this](int left, int right) { return precedesByName(rows[left], rows[right]); });
        for (std::size_t position = 0; position < byName.size(); ++position) {
            nameRank[byName[position]] = static_cast<int>(position);
        }
    }
    nameRanksValid = true;
    return nameRank;
}

bool EntryTable::precedes(int left, int right) const {
    if (foldersFirst && rows[left].folder != rows[right].folder) {
        return rows[left].folder;
    }
    return descending ? precedesAscending(rows[right], rows[left])
                      : precedesAscending(rows[left], rows[right]);
}

bool EntryTable::precedesAscending(const EntryRow& left, const EntryRow& right) const {
    if (sortColumn == typeColumn) {
        const int byType = typeKey(left.type.get()).compare(typeKey(right.type.get()));
        if (byType != 0) {
            return byType < 0;
        }
    } else {
        const std::uint64_t leftKey = numberKey(left, sortColumn, foldersFirst);
        const std::uint64_t rightKey = numberKey(right, sortColumn, foldersFirst);
        if (leftKey != rightKey) {
            return leftKey < rightKey;
        }
    }
    return precedesByName(left, right);
}

void EntryTable::cellText(int position, int column, wchar_t* buffer, int capacity) const {
    if (position < 0 || position >= size()) {
        copyText(L"", buffer, capacity);
        return;
    }
    const EntryRow& entry = row(position);
    switch (column) {
    case nameColumn:
        copyText(entry.name.c_str(), buffer, capacity);
        break;
    case encryptionColumn:
        copyText(entry.encrypted && !entry.folder ? encryptedMark : L"", buffer, capacity);
        break;
    case dateColumn:
        copyText(dateTimes.format(entry.dosDate, entry.dosTime).c_str(), buffer, capacity);
        break;
    case typeColumn:
        copyText(entry.type ? entry.type->name.c_str() : L"", buffer, capacity);
        break;
    case sizeColumn:
    case packedColumn: {
        const std::uint64_t size =
            column == sizeColumn ? entry.uncompressedSize : entry.compressedSize;
        const bool shown = (!entry.folder || foldersFirst) && entry.sizesKnown;
        copyText(shown ? numbers.format(size).c_str() : L"", buffer, capacity);
        break;
    }
    case methodColumn:
        copyText(entry.folder ? L"" : methodText(entry.method, entry.aesStrength).c_str(), buffer,
                 capacity);
        break;
    case ratioColumn: {
        const int saved = savedHundredths(entry);
        copyText(saved < 0 ? L"" : (std::to_wstring((saved + 50) / 100) + L"%").c_str(), buffer,
                 capacity);
        break;
    }
    case crcColumn: {
        wchar_t crc[9];
        std::swprintf(crc, 9, L"%08X", static_cast<unsigned>(entry.crc32));
        copyText(entry.folder ? L"" : crc, buffer, capacity);
        break;
    }
    default:
        copyText(L"", buffer, capacity);
        break;
    }
}

int savedHundredths(const EntryRow& row) {
    if (row.folder || !row.sizesKnown || row.uncompressedSize == 0) {
        return -1;
    }
    if (row.compressedSize >= row.uncompressedSize) {
        return 0;
    }
    const double saved =
        1.0 - static_cast<double>(row.compressedSize) / static_cast<double>(row.uncompressedSize);
    return static_cast<int>(saved * 10000);
}

} // namespace KAV
