// One file of an archive (the whole archive, or one part of a split set) opened for reading at any
// 64-bit offset. Under Windows a read seeks the handle first, so the handle's file position is
// shared state: an object is used by one thread at a time, and each thread that reads an archive
// opens its own.
#pragma once

#include "foundation/Platform.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

class ArchivePart {
public:
    enum class OpenResult { opened, missing, unreadable };

    ArchivePart() = default;
    ArchivePart(const ArchivePart&) = delete;
    ArchivePart& operator=(const ArchivePart&) = delete;
    ~ArchivePart() { close(); }

    // Opens a regular file for reading; a folder, or a file that cannot be opened or sized, is
    // unreadable. A file already open is closed first.
    OpenResult open(const wchar_t* path);
    void close();
    bool isOpen() const;

    // The file's length when it was opened.
    std::uint64_t length() const { return fileLength; }
    // Reads up to `size` bytes at `offset`; the count read, fewer at the file's end, 0 past it or
    // when the read fails.
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t size);
    // True when all `size` bytes at `offset` were read.
    bool readExactly(std::uint64_t offset, void* buffer, std::size_t size) {
        return readAt(offset, buffer, size) == size;
    }

private:
#ifdef _WIN32
    static constexpr std::uint64_t unknownPosition = ~std::uint64_t{0};
    HANDLE handle = INVALID_HANDLE_VALUE;
    // Where the handle's file position stands, so that a read that goes on needs no seek.
    std::uint64_t position = unknownPosition;
#else
    int descriptor = -1;
#endif
    std::uint64_t fileLength = 0;
};

} // namespace KAV
