// The exit status of a program that tests or extracts an archive's entries: zipscan's -t and -x,
// and the viewer's "Extract here" and "Extract to" verbs, which scripts read alike.
#pragma once

#include "extract/Extraction.h"

namespace KAV {

enum ExitStatus : int {
    exitSuccess = 0,
    // The archive cannot be read at all.
    exitLoadFailure = 1,
    exitUsage = 2,
    // Every entry found came out, but the archive is cut or damaged.
    exitIncomplete = 3,
    // An entry was not tested or not written, the run stopped, or a name asked for is missing.
    exitEntryFailed = 4,
};

// The status of a run that has ended; `incomplete` when the directory was cut or damaged,
// `allFound` when every entry asked for by name was there.
ExitStatus entryRunStatus(const ExtractionSummary& summary, bool incomplete, bool allFound);

} // namespace KAV
