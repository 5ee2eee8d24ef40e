#include "fuzz/ScanTarget.h"

#include <cstdlib>

ScanTarget::ScanTarget(const char* targetName) : inputFile(targetName) {}

void ScanTarget::scan() {
    if (reader.open(inputFile.widePath()) != 0) {
        return;
    }
    // Nothing here asks the walk to stop, so a walk that is stopped went wrong.
    if (reader.walk(visitor) == KAV::ZipReader::ScanEnd::stopped) {
        std::abort();
    }
    for (char byte : reader.getArchiveFacts().comment) {
        visitor.sink += static_cast<unsigned char>(byte);
    }
}
