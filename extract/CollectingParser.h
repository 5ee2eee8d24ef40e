// A scanner that keeps what its walk reports, for an extraction or a test to work through once the
// walk has ended: each entry with its name copied, in directory order, and how the walk ended. It
// prints nothing.
#pragma once

#include "extract/ExtractionEntry.h"
#include "zip/ZipFileParser.h"

#include <vector>

namespace KAV {

class CollectingParser : public ZipFileParser {
public:
    void onEntry(const ZipEntry& entry) override { entries.emplace_back(entry); }
    void onFolder(const ZipEntry& entry) override { entries.emplace_back(entry); }
    void onDirectoryEnd() override {}
    void onScanEnd(ScanEnd how) override { outcome = how; }

    std::vector<ExtractionEntry> entries;
    ScanEnd outcome = ScanEnd::complete;
};

} // namespace KAV
