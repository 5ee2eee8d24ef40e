#include "extract/EntryOverlap.h"

#include "zip/ZipRecords.h"

#include <algorithm>
#include <limits>

namespace KAV {

namespace {

// A ZIP64 size may be anything: an end past 2^64 stops there.
std::uint64_t saturatingSum(std::uint64_t first, std::uint64_t second) {
    return second > std::numeric_limits<std::uint64_t>::max() - first
               ? std::numeric_limits<std::uint64_t>::max()
               : first + second;
}

struct Placed {
    EntryOverlap::Extent extent;
    std::size_t index;
};

} // namespace

EntryOverlap::Extent EntryOverlap::extentOf(const ZipEntry& entry) {
    std::uint64_t end = saturatingSum(entry.localHeaderOffset, localHeaderRecordLength);
    end = saturatingSum(end, entry.nameLength);
    if (entry.sizesKnown) {
        end = saturatingSum(end, entry.compressedSize);
    }
    return Extent{entry.localHeaderOffset, end};
}

std::vector<bool> EntryOverlap::overlapping(const std::vector<Extent>& extents) {
    std::vector<Placed> placed;
    placed.reserve(extents.size());
    for (std::size_t index = 0; index < extents.size(); ++index) {
        placed.push_back(Placed{extents[index], index});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& left, const Placed& right) {
        return left.extent.start < right.extent.start;
    });
    // In order of start, an extent overlaps an earlier one when it starts before the furthest
    // end so far, and a later one when the next one starts before its own end.
    std::vector<bool> found(extents.size(), false);
    std::uint64_t reach = 0;
    for (std::size_t place = 0; place < placed.size(); ++place) {
        const Extent& here = placed[place].extent;
        const bool overlapsEarlier = place > 0 && here.start < reach;
        const bool overlapsLater =
            place + 1 < placed.size() && placed[place + 1].extent.start < here.end;
        found[placed[place].index] = overlapsEarlier || overlapsLater;
        reach = std::max(reach, here.end);
    }
    return found;
}

void EntryOverlap::mark(std::vector<ExtractionEntry>& directory) {
    std::vector<Extent> extents;
    extents.reserve(directory.size());
    for (const ExtractionEntry& entry : directory) {
        extents.push_back(extentOf(entry.record));
    }
    const std::vector<bool> found = overlapping(extents);
    for (std::size_t index = 0; index < directory.size(); ++index) {
        directory[index].overlapsAnother = found[index];
    }
}

} // namespace KAV
