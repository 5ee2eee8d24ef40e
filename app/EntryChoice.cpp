#include "app/EntryChoice.h"

#include "app/FolderNames.h"
#include "extract/CollectingParser.h"

#include <algorithm>
#include <memory>
#include <string>

namespace KAV {

namespace {

void sortByPlace(std::vector<const EntryRow*>& rows) {
    std::sort(rows.begin(), rows.end(), [](const EntryRow* left, const EntryRow* right) {
        return left->directoryIndex < right->directoryIndex;
    });
}

std::vector<ExtractionEntry> inDirectoryOrder(std::vector<const EntryRow*> rows) {
    sortByPlace(rows);
    std::vector<ExtractionEntry> entries;
    entries.reserve(rows.size());
    for (const EntryRow* row : rows) {
        entries.push_back(extractionEntry(*row));
    }
    return entries;
}

} // namespace

ExtractionEntry extractionEntry(const EntryRow& row) {
    ExtractionEntry entry;
    entry.record.directoryIndex = static_cast<std::uint32_t>(row.directoryIndex);
    entry.name = row.name;
    return entry;
}

std::vector<ExtractionEntry> allEntries(const EntryTable& table) {
    std::vector<const EntryRow*> rows;
    for (int index = 0; index < table.entryCount(); ++index) {
        rows.push_back(&table.entry(index));
    }
    return inDirectoryOrder(std::move(rows));
}

std::vector<ExtractionEntry> chosenEntries(const EntryTable& table) {
    // By index among all of the table's rows, as entry() takes it: the rows are in the order the
    // scan thread gave them, each batch sorted by name, not in the directory's.
    std::vector<char> taken(table.entryCount(), 0);
    FolderNames folders;
    bool anySelected = false;
    for (int position = 0; position < table.size(); ++position) {
        if (table.isSelected(position)) {
            anySelected = true;
            taken[table.entryIndex(position)] = 1;
            if (table.row(position).folder) {
                folders.add(table.row(position).name);
            }
        }
    }
    // Rows the filter hides count for nothing, selected or not.
    for (int position = 0; !anySelected && position < table.size(); ++position) {
        taken[table.entryIndex(position)] = 1;
    }
    std::vector<const EntryRow*> rows;
    for (int index = 0; index < table.entryCount(); ++index) {
        const EntryRow& row = table.entry(index);
        // A folder takes what is under it, whether the filter shows it or not.
        if (taken[index] != 0 || (!folders.empty() && folders.holds(row.name))) {
            rows.push_back(&row);
        }
    }
    return inDirectoryOrder(std::move(rows));
}

std::vector<ExtractionEntry> chosenInFolder(const EntryTable& table, const FolderView& folder) {
    const EntryTable& shown = folder.getTable();
    const FolderIndex& index = *folder.getIndex();
    const bool anySelected = shown.getSelectedCount() > 0;
    std::vector<char> taken(table.entryCount(), 0);
    for (int position = 0; position < shown.size(); ++position) {
        if (anySelected && !shown.isSelected(position)) {
            continue;
        }
        const int row = shown.entryIndex(position);
        const int node = folder.folderOf(row);
        if (node == FolderIndex::none) {
            taken[folder.entryOf(row)] = 1;
            continue;
        }
        for (int entry : index.subtreeEntries(node)) {
            taken[entry] = 1;
        }
    }
    std::vector<const EntryRow*> rows;
    for (int entry = 0; entry < table.entryCount(); ++entry) {
        if (taken[entry] != 0) {
            rows.push_back(&table.entry(entry));
        }
    }
    sortByPlace(rows);
    std::vector<ExtractionEntry> entries;
    entries.reserve(rows.size());
    for (const EntryRow* row : rows) {
        entries.push_back(extractionEntry(*row));
        entries.back().targetName = index.relativeName(row->name, row->folder, folder.getNode());
    }
    return entries;
}

std::vector<ExtractionEntry> resolveEntries(const std::wstring& archivePath,
                                            const std::vector<ExtractionEntry>& chosen,
                                            std::wstring& reason) {
    // The scanner's entries in the order it reports them, as the viewer's scanner numbers its rows.
    auto collector = std::make_unique<CollectingParser>();
    if (collector->read(archivePath.c_str()) != 0) {
        reason = L"cannot read the archive: " + collector->loadFailure();
        return {};
    }
    std::vector<ExtractionEntry> resolved;
    resolved.reserve(chosen.size());
    for (const ExtractionEntry& entry : chosen) {
        const std::size_t place = entry.record.directoryIndex;
        if (place >= collector->entries.size() || collector->entries[place].name != entry.name) {
            reason = L"the archive has changed since it was listed; open it again";
            return {};
        }
        resolved.push_back(collector->entries[place]);
        if (!entry.targetName.empty()) {
            resolved.back().name = entry.targetName;
        }
    }
    return resolved;
}

} // namespace KAV
