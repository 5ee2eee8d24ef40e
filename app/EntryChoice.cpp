#include "app/EntryChoice.h"

#include <algorithm>
#include <string>

namespace KAV {

namespace {

bool isUnder(const std::wstring& name, const std::wstring& folder) {
    return name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0;
}

std::vector<ExtractionEntry> inDirectoryOrder(const EntryTable& table,
                                              const std::vector<char>& taken) {
    std::vector<const EntryRow*> rows;
    for (int position = 0; position < table.size(); ++position) {
        if (taken[position] != 0) {
            rows.push_back(&table.row(position));
        }
    }
    std::sort(rows.begin(), rows.end(), [](const EntryRow* left, const EntryRow* right) {
        return left->directoryIndex < right->directoryIndex;
    });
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
    entry.record = row.record;
    entry.name = row.name;
    return entry;
}

std::vector<ExtractionEntry> allEntries(const EntryTable& table) {
    return inDirectoryOrder(table, std::vector<char>(table.size(), 1));
}

std::vector<ExtractionEntry> chosenEntries(const EntryTable& table) {
    if (table.getSelectedCount() == 0) {
        return allEntries(table);
    }
    std::vector<char> taken(table.size(), 0);
    std::vector<std::wstring> folders;
    for (int position = 0; position < table.size(); ++position) {
        if (table.isSelected(position)) {
            taken[position] = 1;
            if (table.row(position).folder) {
                folders.push_back(table.row(position).name);
            }
        }
    }
    if (!folders.empty()) {
        for (int position = 0; position < table.size(); ++position) {
            const std::wstring& name = table.row(position).name;
            taken[position] |= std::any_of(folders.begin(), folders.end(), [&](const auto& folder) {
                return isUnder(name, folder);
            });
        }
    }
    return inDirectoryOrder(table, taken);
}

} // namespace KAV
