// A buffer of fixed size over an archive file, refilled from wherever a walk reads next, so that a
// file of any size is read with the same memory.
#pragma once

#include "zip/ArchiveFile.h"
#include "zip/ByteCursor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KAV {

class ArchiveWindow {
public:
    // Large enough for any one record: a central header with the longest name, extra field and
    // comment takes under 200 KiB. A shorter file gets a buffer of its own length.
    static constexpr std::size_t capacity = 1 << 20;

    explicit ArchiveWindow(ArchiveFile& file) : file(file) {}

    // The bytes from `offset` to the end of the buffer, which holds the `length` bytes from there
    // (at most `capacity`) unless the file ends first. The bytes stay valid until the next call.
    ByteCursor view(std::uint64_t offset, std::size_t length);
    // Forgets what the buffer holds, for a file opened anew.
    void reset();

private:
    ArchiveFile& file;
    std::vector<std::uint8_t> buffer;
    // Where the buffer's bytes come from in the file, and how many it holds.
    std::uint64_t start = 0;
    std::size_t filled = 0;
};

} // namespace KAV
