// Which entries a command takes: the selected rows, or every row shown when none is selected; a
// folder row takes every entry under it.
#pragma once

#include "entries/EntryTable.h"
#include "extract/ExtractionEntry.h"

#include <vector>

namespace KAV {

// In the archive's directory order, each entry once.
std::vector<ExtractionEntry> chosenEntries(const EntryTable& table);
// Every row of the table, in the archive's directory order.
std::vector<ExtractionEntry> allEntries(const EntryTable& table);
ExtractionEntry extractionEntry(const EntryRow& row);

} // namespace KAV
