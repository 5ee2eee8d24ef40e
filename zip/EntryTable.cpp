/*
 * Holds the rows of an archive listing and hands out their cells as text in a chosen sort order.
 * Rows stay where they were appended; sorting rearranges `order`, a list of indices into `rows`.
 * append() sorts the new indices and merges them in, while sortBy() sorts the whole list again.
 * Both compare through precedes(), so `order` follows the current column and direction.
 */
#include "zip/EntryTable.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace KAV {

namespace {

const wchar_t encryptedMark[] = L"+";

// Folders have no size; they come before every file.
std::uint64_t sizeKey(const EntryRow& row, std::uint64_t size) {
    // The added 1 keeps an empty file apart from a folder: a 0-byte file gets key 1, a folder key
    // 0.
    return row.folder ? 0 : size + 1;
}

int compareTypes(const EntryRow& left, const EntryRow& right) {
    // Rows that share one type object, or both lack one, need no text comparison. A row without a
    // type compares as an empty key.
    if (left.type == right.type) {
        return 0;
    }
    const std::string& leftKey = left.type ? left.type->sortKey : std::string();
    const std::string& rightKey = right.type ? right.type->sortKey : std::string();
    return leftKey.compare(rightKey);
}

void copyText(const wchar_t* text, wchar_t* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return;
    }
    // `capacity` counts the terminator too, so a buffer of 5 takes at most 4 characters and longer
    // text is cut.
    const std::size_t length = std::min<std::size_t>(std::wcslen(text), capacity - 1);
    std::wmemcpy(buffer, text, length);
    buffer[length] = L'\0';
}

} // namespace

void EntryTable::clear() {
    rows.clear();
    order.clear();
    sortColumn = nameColumn;
    descending = false;
    fileCount = 0;
    folderCount = 0;
    totalSize = 0;
}

void EntryTable::append(EntryBatch& batch) {
    const std::size_t shown = order.size();
    for (EntryRow& entry : batch) {
        if (entry.folder) {
            ++folderCount;
        } else {
            ++fileCount;
            totalSize += entry.uncompressedSize;
        }
        // The index must be taken before push_back() adds the row it stands for.
        order.push_back(static_cast<int>(rows.size()));
        rows.push_back(std::move(entry));
    }
    batch.clear();
    // Only the new rows are sorted; one merge puts them among the others.
    auto compare = [this](int left, int right) { return precedes(left, right); };
    std::sort(order.begin() + shown, order.end(), compare);
    // The merge needs both halves sorted by this same comparison; the older half already is, from
    // the last append() or sortBy().
    std::inplace_merge(order.begin(), order.begin() + shown, order.end(), compare);
}

void EntryTable::sortBy(int column, bool descendingOrder) {
    sortColumn = column;
    descending = descendingOrder;
    std::sort(order.begin(), order.end(),
              [this](int left, int right) { return precedes(left, right); });
}

bool EntryTable::precedes(int left, int right) const {
    // Swapping the rows instead of negating the result keeps a row from preceding itself, which
    // std::sort forbids. Ties are reversed as well.
    return descending ? precedesAscending(rows[right], rows[left])
                      : precedesAscending(rows[left], rows[right]);
}

bool EntryTable::precedesAscending(const EntryRow& left, const EntryRow& right) const {
    int primary = 0;
    switch (sortColumn) {
    case encryptionColumn:
        primary = static_cast<int>(left.encrypted) - static_cast<int>(right.encrypted);
        break;
    case dateColumn:
        primary = left.time < right.time ? -1 : (left.time > right.time ? 1 : 0);
        break;
    case typeColumn:
        primary = compareTypes(left, right);
        break;
    case sizeColumn:
    case packedColumn: {
        const bool packed = sortColumn == packedColumn;
        const std::uint64_t leftSize =
            sizeKey(left, packed ? left.compressedSize : left.uncompressedSize);
        const std::uint64_t rightSize =
            sizeKey(right, packed ? right.compressedSize : right.uncompressedSize);
        primary = leftSize < rightSize ? -1 : (leftSize > rightSize ? 1 : 0);
        break;
    }
    // Sorting by name needs no primary key: it stays 0 and the name comparison below decides.
    default:
        break;
    }
    if (primary != 0) {
        return primary < 0;
    }
    // The directory index settles equal names, because std::sort alone may leave equal rows in any
    // order.
    const int byName = left.sortKey.compare(right.sortKey);
    return byName != 0 ? byName < 0 : left.directoryIndex < right.directoryIndex;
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
        copyText(entry.dateText.c_str(), buffer, capacity);
        break;
    case typeColumn:
        copyText(entry.type ? entry.type->name.c_str() : L"", buffer, capacity);
        break;
    case sizeColumn:
    case packedColumn: {
        const std::uint64_t size =
            column == sizeColumn ? entry.uncompressedSize : entry.compressedSize;
        // The temporary string lives until copyText() has returned, so its characters can still be
        // read during the copy.
        copyText(entry.folder ? L"" : std::to_wstring(size).c_str(), buffer, capacity);
        break;
    }
    default:
        copyText(L"", buffer, capacity);
        break;
    }
}

} // namespace KAV
