// Which entries a command takes: the selected rows that the filter shows, or every row shown
// when none of them is selected; a selected folder row takes every entry under it, shown or not. Rows keep only their names and their places among the
// scanner's reports, so that the listing pays nothing for extraction: a command's run reads the
// entries' records again from the archive's directory, by place, and checks their names.
#pragma once

#include "entries/EntryTable.h"
#include "entries/FolderView.h"
#include "extract/ExtractionEntry.h"

#include <string>
#include <vector>

namespace KAV {

// In the archive's directory order, each entry once, with its name and, in
// record.directoryIndex, its place among the scanner's reports; the rest of the record is read
// by resolveEntries.
std::vector<ExtractionEntry> chosenEntries(const EntryTable& table);
// Every row of the table, in the archive's directory order, as chosenEntries gives them.
std::vector<ExtractionEntry> allEntries(const EntryTable& table);
// In a shown folder, as chosenEntries takes rows of every entry: the selected rows, or every row
// shown when none is; a folder row takes every entry under it, its record included. Each entry
// has, in targetName, its name below the shown folder.
std::vector<ExtractionEntry> chosenInFolder(const EntryTable& table, const FolderView& folder);
ExtractionEntry extractionEntry(const EntryRow& row);

// The chosen entries with their whole records, read from the archive's directory, each under its
// targetName when it has one; empty, with the reason, when the archive cannot be read or has
// changed since it was listed.
std::vector<ExtractionEntry> resolveEntries(const std::wstring& archivePath,
                                            const std::vector<ExtractionEntry>& chosen,
                                            std::wstring& reason);

} // namespace KAV
