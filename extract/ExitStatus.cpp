#include "extract/ExitStatus.h"

namespace KAV {

ExitStatus entryRunStatus(const ExtractionSummary& summary, bool incomplete, bool allFound) {
    // A failed entry outweighs a cut directory: what was found was still read. An existing file
    // kept (skipped) is the user's choice; every other entry not written counts as not extracted.
    if (summary.failed > 0 || summary.notTested > 0 || summary.cancelled ||
        !summary.stopReason.empty() || !allFound) {
        return exitEntryFailed;
    }
    return incomplete ? exitIncomplete : exitSuccess;
}

} // namespace KAV
