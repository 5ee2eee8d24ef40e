// Finds the central directory from the end of the file: the end-of-central-directory record (the
// last one whose comment reaches the file's end is preferred), the ZIP64 locator and end record
// before it, and the prefix by which every recorded offset is shifted. The file's last bytes are
// read once and searched in memory; a record elsewhere is read on its own, a few bytes.
#pragma once

#include "zip/ArchiveFile.h"
#include "zip/ByteCursor.h"
#include "zip/ZipRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KAV {

struct CentralDirectoryPlace {
    enum class Result {
        found,
        // The end record belongs to the last part of a split set (its disk numbers are not 0),
        // whose other parts are not open with it.
        spanned,
        // No end record whose directory is there.
        missing,
        // The file's end could not be read.
        unreadable,
    };
    Result result = Result::missing;
    // Where the directory starts, and where the end records after it start, in the file.
    std::uint64_t start = 0;
    std::uint64_t endRecords = 0;
    std::uint64_t prefixLength = 0;
    std::uint64_t recordedSize = 0;
    std::uint64_t recordedCount = 0;
    // The count came from the end record's 16-bit field, which old tools let wrap past 65,535.
    bool countIs16Bit = true;
    bool zip64 = false;
    // The number of parts (disks) the end records name: 1 unless split.
    std::uint64_t diskCount = 1;
    std::string comment;
};

class CentralDirectoryLocator {
public:
    // The longest stretch at the end of a file an end record and its comment can take.
    static constexpr std::size_t searchLength = endRecordLength + largestCommentLength;

    explicit CentralDirectoryLocator(ArchiveFile& file) : file(file), fileLength(file.length()) {}

    CentralDirectoryPlace locate();

private:
    // The `length` bytes at `offset`, from the tail when they lie there, else read on their own;
    // fewer when the file ends first. They stay valid until the next call.
    ByteCursor bytesAt(std::uint64_t offset, std::size_t length);
    // Whether an end record's signature is at `at` in the tail.
    bool endSignatureAt(std::size_t at) const;
    // Whether the end record at `at` in the tail is that of an empty archive on disk 0, with a
    // directory offset that is not past the record.
    bool recordsEmptyArchive(std::size_t at) const;
    // The end record at `position` in the file, or a place whose result says why it is not one;
    // one of an empty archive counts only when `emptyAllowed`.
    CentralDirectoryPlace tryEndRecord(std::uint64_t position, bool emptyAllowed);
    // Reads the ZIP64 records before the end record at `position` into `place`, when there.
    void readZip64Records(std::uint64_t position, CentralDirectoryPlace& place);
    // Takes the number of disks the end records name: the archive is spanned unless the file was
    // opened with that many parts, in which `directoryDisk` is the directory's.
    void takeDisks(std::uint64_t diskCount, std::uint64_t disk, CentralDirectoryPlace& place);
    // Whether a central header starts at `offset`, before the end records.
    bool centralHeaderAt(std::uint64_t offset, std::uint64_t endRecords);
    // Sets the directory's start and prefix when its first header is where the recorded offset
    // says, or there shifted by a prefix, or the record is of an empty archive and that is allowed.
    bool findDirectory(std::uint64_t recordedOffset, bool emptyAllowed,
                       CentralDirectoryPlace& place);

    ArchiveFile& file;
    std::uint64_t fileLength;
    // The last bytes of the file, as far as an end record and its comment can reach.
    std::vector<std::uint8_t> tail;
    // A record read from outside the tail.
    std::vector<std::uint8_t> probe;
    std::uint64_t tailStart = 0;
    // The directory's offset as the ZIP64 end record gives it, once read.
    std::uint64_t zip64Offset = 0;
    // The disk the directory starts on, in a split set opened with its parts.
    std::uint64_t directoryDisk = 0;
};

} // namespace KAV
