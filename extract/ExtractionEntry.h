// An entry as an extraction keeps it: the scanner's record, with its name copied, since the
// record's own name lives only for the hook call that reports it.
#pragma once

#include "zip/ZipEntry.h"

#include <string>

namespace KAV {

struct ExtractionEntry {
    ExtractionEntry() = default;
    explicit ExtractionEntry(const ZipEntry& entry) : record(entry), name(entry.name) {
        record.nameBytes = nullptr;
        record.nameLength = 0;
        record.name = L"";
    }

    ZipEntry record;
    std::wstring name;
};

} // namespace KAV
