#include "extract/CollectingParser.h"

#include "extract/EntryOverlap.h"

namespace KAV {

int CollectingParser::read(const wchar_t* fileName) {
    entries.clear();
    outcome = ZipReader::ScanEnd::complete;
    if (int code = reader.open(fileName)) {
        return code;
    }
    outcome = reader.walk(*this);
    // Whether an entry overlaps another is a question about the whole directory.
    EntryOverlap::mark(entries);
    return 0;
}

} // namespace KAV
