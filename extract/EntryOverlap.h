// Finds the entries whose bytes in the archive overlap another entry's: the mark of a zip bomb,
// whose directory points many entries at one local header, or at data that holds the next
// entries' headers and one shared stretch of compressed data. Sorted by offset, so a directory
// of n entries costs n log n.
#pragma once

#include "extract/ExtractionEntry.h"

#include <cstdint>
#include <vector>

namespace KAV {

class EntryOverlap {
public:
    // Where an entry lies in the file, from its local header's first byte to its data's end.
    struct Extent {
        std::uint64_t start;
        std::uint64_t end;
    };

    // The entry's extent as the directory gives it: the local header's fixed part and the name
    // (which must be the directory's), then the packed data. The local extra field, which only
    // the local header gives, is left out, so that an overlap found is one for certain.
    static Extent extentOf(const ZipEntry& entry);
    // For each extent, whether it shares a byte with any other.
    static std::vector<bool> overlapping(const std::vector<Extent>& extents);
    // Sets overlapsAnother on each entry of a whole directory that overlaps another.
    static void mark(std::vector<ExtractionEntry>& directory);
};

} // namespace KAV
