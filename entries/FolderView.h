// One folder of the archive as the list shows it: its subfolders, then its files, each under its
// last name part; with a filter, every entry and folder of its subtree whose name below the folder
// holds the filter's text, under that name. The rows are copies of the entry table's, keeping
// their sort keys: the names below one folder share its path, so the keys of the whole names order
// them as the names shown. A folder row carries the size of what lies under it and its record's
// date, when the archive records it.
#pragma once

#include "entries/EntryTable.h"
#include "entries/ScanFolders.h"

#include <memory>
#include <string>
#include <vector>

namespace KAV {

class FolderView {
public:
    FolderView() { rows.setFoldersFirst(true); }

    // Fills the rows for `node` of the scan's folders from the table of every entry, in the order
    // that table is sorted by; `folded` is the filter's text (see foldName), empty for none.
    void show(const EntryTable& entries, std::shared_ptr<const ScanFolders> scanFolders, int node,
              const std::wstring& folded);
    // No folder is shown; the rows go.
    void clear();
    bool isShown() const { return shownNode != FolderIndex::none; }
    int getNode() const { return shownNode; }
    bool isFiltered() const { return filtered; }
    const FolderIndex* getIndex() const { return folders ? &folders->index : nullptr; }

    EntryTable& getTable() { return rows; }
    const EntryTable& getTable() const { return rows; }
    // The entry of the whole table that the row of `index` (as EntryTable::entry takes it)
    // stands for, or -1 for a folder that only names imply.
    int entryOf(int index) const { return sources[index].entry; }
    // The folder a folder row stands for, or FolderIndex::none for a file.
    int folderOf(int index) const { return sources[index].node; }

private:
    struct Source {
        int entry = -1;
        int node = FolderIndex::none;
    };

    // A row for the entry, under `name`.
    void addEntry(const EntryTable& entries, int entry, std::wstring name);
    // A row for the folder, from its record when it has one.
    void addFolder(const EntryTable& entries, int node, std::wstring name);
    // The subtree's entries and implied folders whose names below the shown folder hold `folded`.
    void addMatches(const EntryTable& entries, const std::wstring& folded);

    std::shared_ptr<const ScanFolders> folders;
    int shownNode = FolderIndex::none;
    bool filtered = false;
    EntryTable rows;
    EntryBatch batch;
    // By index among the rows' entries.
    std::vector<Source> sources;
};

} // namespace KAV
