// Reads an archive's directory for an extraction or a test to work through once the read has
// ended: each entry with its name copied, in directory order, marked when its bytes overlap
// another entry's, and how the walk ended. It prints nothing and needs no thread; one collector
// can read any number of archives in turn.
#pragma once

#include "extract/ExtractionEntry.h"
#include "zip/ZipReader.h"

#include <string>
#include <vector>

namespace KAV {

class CollectingParser : private ZipReader::Visitor {
public:
    // Reads the archive's entries into `entries`, and how the walk ended into `outcome`; 0, or
    // the ZipLoadError code that says why it cannot be read (then `entries` is empty).
    int read(const wchar_t* fileName);

    // What the user is told when `read` failed.
    const std::wstring& loadFailure() const { return reader.loadFailure(); }

    std::vector<ExtractionEntry> entries;
    ZipReader::ScanEnd outcome = ZipReader::ScanEnd::complete;

private:
    void visitEntry(const ZipEntry& entry) override { entries.emplace_back(entry); }

    ZipReader reader;
};

} // namespace KAV
