// An entry as an extraction keeps it: the scanner's record, with its name copied, since the
// record's own name lives only for the hook call that reports it.
#pragma once

#include "zip/ZipEntry.h"

#include <memory>
#include <string>

namespace KAV {

struct ExtractionEntry {
    ExtractionEntry() = default;
    explicit ExtractionEntry(const ZipEntry& entry)
        : record(entry), name(entry.name),
          storedName(std::make_shared<const std::string>(entry.nameBytes, entry.nameLength)) {
        record.nameBytes = storedName->data();
        record.name = L"";
    }

    ZipEntry record;
    std::wstring name;
    // The stored name's bytes, which record.nameBytes points at; shared by the entry's copies, so
    // that it stays where the record points however the entry is copied or moved.
    std::shared_ptr<const std::string> storedName;
    // The name to write the entry under when it is not its own (a name below a folder); empty
    // for its own. The viewer's choice of entries sets it; reading the records again keeps it.
    std::wstring targetName;
    // Its local header or data shares bytes with another entry of the directory.
    bool overlapsAnother = false;
};

} // namespace KAV
