#include "extract/CollectingParser.h"

namespace KAV {

int CollectingParser::read(const wchar_t* fileName) {
    entries.clear();
    outcome = ZipReader::ScanEnd::complete;
    if (int code = reader.open(fileName)) {
        return code;
    }
    outcome = reader.walk(*this);
    return 0;
}

} // namespace KAV
