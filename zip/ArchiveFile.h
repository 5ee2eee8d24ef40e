// An archive opened for reading at any 64-bit offset, so that a file of any size is read a window
// at a time and never held whole. It is one file, or the parts of a split set (NAME.z01, NAME.z02,
// ..., NAME.zip) read as one run of bytes, in which disk N starts where disk N - 1 ends. Each part
// has its own handle, whose file position is shared state under Windows: an object is used by one
// thread at a time, and each thread that reads an archive opens its own.
#pragma once

#include "zip/ArchivePart.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KAV {

class ArchiveFile {
public:
    using OpenResult = ArchivePart::OpenResult;

    // The most parts a split set is read with; a set that names more is refused.
    static constexpr std::uint64_t largestPartCount = 1000;

    ArchiveFile() = default;
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // Opens one regular file for reading; a folder, or a file that cannot be opened or sized, is
    // unreadable. What was open before is closed first.
    OpenResult open(const wchar_t* path);
    // Opens the split set of `partCount` parts whose last part is `lastPart`, with the others
    // beside it; `failedPart` gets the file name of the first part that is missing or
    // unreadable. On failure nothing stays open.
    OpenResult openSplitSet(const wchar_t* lastPart, std::uint64_t partCount,
                            std::wstring& failedPart);
    void close();
    bool isOpen() const { return !parts.empty(); }

    // The length of all parts together when they were opened.
    std::uint64_t length() const { return totalLength; }
    // 1 for a file alone.
    std::size_t partCount() const { return parts.size(); }
    // The path each part was opened by, from disk 0 to the last part; the path alone for a file
    // alone.
    const std::vector<std::wstring>& partPaths() const { return paths; }
    // Where `offset` on disk `disk` lies in the whole: false when the set has no such disk or the
    // offset is past that disk's end. A file alone is disk 0, at any offset.
    bool offsetOnDisk(std::uint64_t disk, std::uint64_t offset, std::uint64_t& whole) const;

    // Reads up to `size` bytes at `offset`, across parts; the count read, fewer at the end, 0 past
    // it or when the read fails.
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t size);
    // True when all `size` bytes at `offset` were read.
    bool readExactly(std::uint64_t offset, void* buffer, std::size_t size) {
        return readAt(offset, buffer, size) == size;
    }

    // The file name of disk `disk` of the split set whose last part is `lastPart`: the last
    // part's name with the extension .z01 for disk 0, .z02 for disk 1, and so on, its letter in
    // the case of `upperCase`.
    static std::wstring partPath(const std::wstring& lastPart, std::uint64_t disk, bool upperCase);

private:
    // Keeps the parts, numbering them from 0, with their paths, and adds up their starts.
    bool take(std::vector<std::unique_ptr<ArchivePart>> opened, std::vector<std::wstring> named);

    std::vector<std::unique_ptr<ArchivePart>> parts;
    std::vector<std::wstring> paths;
    // Where each part starts in the whole.
    std::vector<std::uint64_t> starts;
    std::uint64_t totalLength = 0;
};

} // namespace KAV
