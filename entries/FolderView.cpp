#include "entries/FolderView.h"

#include <utility>

namespace KAV {

namespace {

std::wstring withoutSlash(std::wstring name) {
    if (!name.empty() && name.back() == L'/') {
        name.pop_back();
    }
    return name;
}

// Whether the index may read the name otherwise than it stands, leaving out empty, "." and ".."
// parts: the name below a folder is then not a part of the whole name.
bool readOtherwise(const std::wstring& name) {
    return name.empty() || name.front() == L'/' || name.front() == L'.' ||
           name.find(L"//") != std::wstring::npos || name.find(L"/.") != std::wstring::npos;
}

} // namespace

void FolderView::clear() {
    folders.reset();
    shownNode = FolderIndex::none;
    filtered = false;
    rows.clear();
    sources.clear();
}

void FolderView::show(const EntryTable& entries, std::shared_ptr<const ScanFolders> scanFolders,
                      int node, const std::wstring& folded) {
    clear();
    folders = std::move(scanFolders);
    if (!folders || node < 0 || node >= folders->index.getNodeCount()) {
        folders.reset();
        return;
    }
    shownNode = node;
    filtered = !folded.empty();
    rows.sortBy(entries.getSortColumn(), entries.isDescending());
    const FolderIndex& index = folders->index;
    if (filtered) {
        addMatches(entries, folded);
    } else {
        for (int folder : index.subfolders(node)) {
            addFolder(entries, folder, std::wstring(index.name(folder)));
        }
        for (int file : index.files(node)) {
            addEntry(entries, file, index.relativeName(entries.entry(file).name, false, node));
        }
    }
    rows.append(batch);
}

void FolderView::addEntry(const EntryTable& entries, int entry, std::wstring name) {
    batch.push_back(entries.entry(entry));
    batch.back().name = std::move(name);
    sources.push_back({entry, FolderIndex::none});
}

void FolderView::addFolder(const EntryTable& entries, int node, std::wstring name) {
    const FolderIndex& index = folders->index;
    const int record = index.folderRecord(node);
    if (record >= 0) {
        batch.push_back(entries.entry(record));
    } else {
        EntryRow implied;
        implied.folder = true;
        implied.type = folders->folderType;
        implied.iconIndex = folders->folderIcon;
        implied.sortKey = makeSortKey((index.path(node) + L"/").c_str());
        // Below every place in the directory, one of its own for each folder.
        implied.directoryIndex = -1 - node;
        batch.push_back(std::move(implied));
    }
    EntryRow& row = batch.back();
    row.name = std::move(name);
    row.uncompressedSize = index.totalSize(node);
    row.compressedSize = index.totalPackedSize(node);
    row.sizesKnown = true;
    sources.push_back({record, node});
}

void FolderView::addMatches(const EntryTable& entries, const std::wstring& folded) {
    const FolderIndex& index = folders->index;
    for (int entry : index.subtreeEntries(shownNode)) {
        const EntryRow& row = entries.entry(entry);
        // A name below the folder is the end of the whole name: where the whole name does not
        // hold the text, neither does it, and no name need be made.
        const std::wstring_view wholeFolded = entries.foldedName(entry);
        if (wholeFolded.find(folded) == std::wstring_view::npos && !readOtherwise(row.name)) {
            continue;
        }
        std::wstring name = index.relativeName(row.name, row.folder, shownNode);
        if (name.empty()) {
            continue;
        }
        // The folded whole name ends with the folded name below the folder where folding kept
        // every character in its place, as it does for all but a few scripts.
        const bool inPlace =
            wholeFolded.size() == row.name.size() && row.name.size() >= name.size() &&
            row.name.compare(row.name.size() - name.size(), name.size(), name) == 0;
        const bool holds =
            inPlace ? wholeFolded.substr(wholeFolded.size() - name.size()).find(folded) !=
                          std::wstring_view::npos
                    : foldName(name).find(folded) != std::wstring::npos;
        if (!holds) {
            continue;
        }
        if (row.folder) {
            addFolder(entries, index.nodeOf(entry), withoutSlash(std::move(name)));
        } else {
            addEntry(entries, entry, std::move(name));
        }
    }
    // The folders that only names imply have no entry to be found by.
    std::vector<int> below = index.subfolders(shownNode);
    const std::size_t skipped = index.path(shownNode).size() + (shownNode == index.root() ? 0 : 1);
    while (!below.empty()) {
        const int folder = below.back();
        below.pop_back();
        for (int inner : index.subfolders(folder)) {
            below.push_back(inner);
        }
        if (index.folderRecord(folder) >= 0) {
            continue;
        }
        std::wstring name = index.path(folder).substr(skipped);
        if (foldName(name).find(folded) != std::wstring::npos) {
            addFolder(entries, folder, std::move(name));
        }
    }
}

} // namespace KAV
