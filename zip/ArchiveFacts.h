// What a scan learnt about the archive as a whole, complete once the scan has ended.
#pragma once

#include <cstdint>
#include <string>

namespace KAV {

struct ArchiveFacts {
    // Bytes before the archive proper (a self-extractor's program, a script): every offset the
    // archive records is shifted by it. The entries' local-header offsets already include it.
    std::uint64_t prefixLength = 0;
    // The end records included the ZIP64 locator and end record.
    bool zip64 = false;
    // The entries came from the central directory; false when the scan walked the local headers
    // forward because no usable end record or directory was found (a cut or damaged archive).
    bool fromCentralDirectory = false;
    // Where the central directory starts in the file (prefix included), and the size and entry
    // count the end record gives for it; the scan reads the directory itself, not these.
    std::uint64_t directoryOffset = 0;
    std::uint64_t recordedDirectorySize = 0;
    std::uint64_t recordedEntryCount = 0;
    // The archive comment's bytes as stored, cut where the file ends.
    std::string comment;
};

} // namespace KAV
