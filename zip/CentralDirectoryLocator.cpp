#include "zip/CentralDirectoryLocator.h"

#include "zip/ZipRecords.h"

#include <algorithm>

namespace KAV {

namespace {

EndOfCentralDirectory readEndRecord(ByteCursor fields) {
    EndOfCentralDirectory record{};
    record.diskNumber = fields.read<std::uint16_t>();
    record.centralDirectoryDisk = fields.read<std::uint16_t>();
    record.entriesOnDisk = fields.read<std::uint16_t>();
    record.entriesInTotal = fields.read<std::uint16_t>();
    record.centralDirectorySize = fields.read<std::uint32_t>();
    record.centralDirectoryOffset = fields.read<std::uint32_t>();
    record.commentLength = fields.read<std::uint16_t>();
    return record;
}

Zip64EndLocator readLocator(ByteCursor fields) {
    Zip64EndLocator locator{};
    locator.zip64EndDisk = fields.read<std::uint32_t>();
    locator.zip64EndOffset = fields.read<std::uint64_t>();
    locator.diskCount = fields.read<std::uint32_t>();
    return locator;
}

Zip64EndOfCentralDirectory readZip64EndRecord(ByteCursor fields) {
    Zip64EndOfCentralDirectory record{};
    record.recordSize = fields.read<std::uint64_t>();
    record.versionMadeBy = fields.read<std::uint16_t>();
    record.versionNeeded = fields.read<std::uint16_t>();
    record.diskNumber = fields.read<std::uint32_t>();
    record.centralDirectoryDisk = fields.read<std::uint32_t>();
    record.entriesOnDisk = fields.read<std::uint64_t>();
    record.entriesInTotal = fields.read<std::uint64_t>();
    record.centralDirectorySize = fields.read<std::uint64_t>();
    record.centralDirectoryOffset = fields.read<std::uint64_t>();
    return record;
}

// A disk number of all ones stands for one in the ZIP64 end record.
bool onOtherDisk(std::uint16_t disk) {
    return disk != 0 && disk != zip64CountMarker;
}

// Disk numbers that are not 0 mark a part of a split set, but only where they make sense
// together, so that stray bytes that merely look like an end record do not pass for one.
bool isSplitPart(const EndOfCentralDirectory& record) {
    return (onOtherDisk(record.diskNumber) || onOtherDisk(record.centralDirectoryDisk)) &&
           record.centralDirectoryDisk <= record.diskNumber &&
           record.entriesOnDisk <= record.entriesInTotal;
}

} // namespace

CentralDirectoryPlace CentralDirectoryLocator::locate() {
    tailStart = fileLength > searchLength ? fileLength - searchLength : 0;
    tail.resize(static_cast<std::size_t>(fileLength - tailStart));
    if (!file.readExactly(tailStart, tail.data(), tail.size())) {
        CentralDirectoryPlace unreadable;
        unreadable.result = CentralDirectoryPlace::Result::unreadable;
        return unreadable;
    }
    if (tail.size() < endRecordLength) {
        return {};
    }
    // First the end records whose comment reaches exactly to the file's end, from the last back:
    // a comment may itself hold the signature. Then any other, as readers that take a comment cut
    // short or followed by other bytes do, but only with a directory to show for it: an empty
    // archive or a split part is told only by a record of the first kind.
    for (bool reachesEnd : {true, false}) {
        for (std::size_t at = tail.size() - endRecordLength + 1; at-- > 0;) {
            if (!endSignatureAt(at)) {
                continue;
            }
            auto commentLength =
                littleEndian<std::uint16_t>(tail.data() + at + endRecordLength - 2);
            if ((at + endRecordLength + commentLength == tail.size()) != reachesEnd) {
                continue;
            }
            CentralDirectoryPlace place = tryEndRecord(tailStart + at, reachesEnd);
            if (place.result == CentralDirectoryPlace::Result::found ||
                (place.result == CentralDirectoryPlace::Result::spanned && reachesEnd)) {
                return place;
            }
        }
    }
    // Last, an empty archive whose comment length does not reach the file's end, as other readers
    // take it: the last record of one on disk 0 whose directory offset is not past the record. A
    // file that begins with a local header holds entries, which its forward walk finds.
    if (bytesAt(0, signatureLength).read<std::uint32_t>() == localFileHeaderSignature) {
        return {};
    }
    for (std::size_t at = tail.size() - endRecordLength + 1; at-- > 0;) {
        if (endSignatureAt(at) && recordsEmptyArchive(at)) {
            CentralDirectoryPlace place = tryEndRecord(tailStart + at, true);
            if (place.result == CentralDirectoryPlace::Result::found) {
                return place;
            }
        }
    }
    return {};
}

bool CentralDirectoryLocator::endSignatureAt(std::size_t at) const {
    return tail[at] == signatureFirstByte &&
           littleEndian32(tail.data() + at) == endOfCentralDirectorySignature;
}

bool CentralDirectoryLocator::recordsEmptyArchive(std::size_t at) const {
    EndOfCentralDirectory end =
        readEndRecord(ByteCursor(tail.data() + at + signatureLength, endOfCentralDirectoryLength));
    return end.diskNumber == 0 && end.centralDirectoryDisk == 0 && end.entriesOnDisk == 0 &&
           end.entriesInTotal == 0 && end.centralDirectorySize == 0 &&
           end.centralDirectoryOffset <= tailStart + at;
}

ByteCursor CentralDirectoryLocator::bytesAt(std::uint64_t offset, std::size_t length) {
    if (offset >= tailStart && offset - tailStart <= tail.size()) {
        auto from = static_cast<std::size_t>(offset - tailStart);
        return ByteCursor(tail.data() + from, std::min(length, tail.size() - from));
    }
    probe.resize(length);
    return ByteCursor(probe.data(), file.readAt(offset, probe.data(), length));
}

CentralDirectoryPlace CentralDirectoryLocator::tryEndRecord(std::uint64_t position,
                                                            bool emptyAllowed) {
    const std::uint8_t* record = tail.data() + (position - tailStart);
    EndOfCentralDirectory end =
        readEndRecord(ByteCursor(record + signatureLength, endOfCentralDirectoryLength));
    CentralDirectoryPlace place;
    place.endRecords = position;
    place.recordedCount = end.entriesInTotal;
    place.recordedSize = end.centralDirectorySize;
    std::size_t commentRoom = tail.size() - (position - tailStart) - endRecordLength;
    place.comment.assign(reinterpret_cast<const char*>(record + endRecordLength),
                         std::min<std::size_t>(end.commentLength, commentRoom));
    directoryDisk = 0;
    if (isSplitPart(end)) {
        takeDisks(std::uint64_t{end.diskNumber} + 1, end.centralDirectoryDisk, place);
        if (place.result == CentralDirectoryPlace::Result::spanned) {
            return place;
        }
    }
    std::uint64_t recordedOffset = end.centralDirectoryOffset;
    readZip64Records(position, place);
    if (place.zip64) {
        recordedOffset = zip64Offset;
    }
    if (place.result != CentralDirectoryPlace::Result::spanned) {
        // In a split set the offset counts from the start of the directory's disk.
        std::uint64_t start = 0;
        place.result = file.offsetOnDisk(directoryDisk, recordedOffset, start) &&
                               findDirectory(start, emptyAllowed, place)
                           ? CentralDirectoryPlace::Result::found
                           : CentralDirectoryPlace::Result::missing;
    }
    return place;
}

void CentralDirectoryLocator::readZip64Records(std::uint64_t position,
                                               CentralDirectoryPlace& place) {
    if (position < zip64LocatorRecordLength) {
        return;
    }
    std::uint64_t locatorPosition = position - zip64LocatorRecordLength;
    ByteCursor bytes = bytesAt(locatorPosition, zip64LocatorRecordLength);
    if (bytes.remaining() < zip64LocatorRecordLength ||
        bytes.read<std::uint32_t>() != zip64EndLocatorSignature) {
        return;
    }
    Zip64EndLocator locator = readLocator(bytes);
    // Where the locator says (on its disk, in a split set opened with its parts), or, in a
    // prefixed archive, right before the locator. Bytes that only look like a locator (in a
    // name, a comment or data) point at no ZIP64 end record, and count for nothing: neither their
    // disk numbers nor as part of the end records.
    std::uint64_t pointed = locator.zip64EndOffset;
    if (file.partCount() > 1 &&
        !file.offsetOnDisk(locator.zip64EndDisk, locator.zip64EndOffset, pointed)) {
        pointed = locatorPosition;
    }
    std::uint64_t candidates[] = {pointed, locatorPosition >= zip64EndRecordLength
                                               ? locatorPosition - zip64EndRecordLength
                                               : pointed};
    for (std::uint64_t candidate : candidates) {
        if (candidate >= locatorPosition) {
            continue;
        }
        bytes = bytesAt(candidate, zip64EndRecordLength);
        if (bytes.remaining() < zip64EndRecordLength ||
            bytes.read<std::uint32_t>() != zip64EndOfCentralDirectorySignature) {
            continue;
        }
        Zip64EndOfCentralDirectory record = readZip64EndRecord(bytes);
        place.zip64 = true;
        place.endRecords = candidate;
        place.recordedCount = record.entriesInTotal;
        place.recordedSize = record.centralDirectorySize;
        place.countIs16Bit = false;
        zip64Offset = record.centralDirectoryOffset;
        if (locator.diskCount > 1 || record.diskNumber != 0 || record.centralDirectoryDisk != 0) {
            takeDisks(
                std::max<std::uint64_t>(locator.diskCount, std::uint64_t{record.diskNumber} + 1),
                record.centralDirectoryDisk, place);
        }
        return;
    }
}

void CentralDirectoryLocator::takeDisks(std::uint64_t diskCount, std::uint64_t disk,
                                        CentralDirectoryPlace& place) {
    place.diskCount = diskCount;
    if (file.partCount() == diskCount) {
        directoryDisk = disk;
    } else {
        place.result = CentralDirectoryPlace::Result::spanned;
    }
}

bool CentralDirectoryLocator::centralHeaderAt(std::uint64_t offset, std::uint64_t endRecords) {
    if (offset >= endRecords) {
        return false;
    }
    ByteCursor bytes = bytesAt(offset, signatureLength);
    return bytes.read<std::uint32_t>() == centralDirectoryHeaderSignature;
}

bool CentralDirectoryLocator::findDirectory(std::uint64_t recordedOffset, bool emptyAllowed,
                                            CentralDirectoryPlace& place) {
    std::uint64_t endRecords = place.endRecords;
    if (centralHeaderAt(recordedOffset, endRecords)) {
        place.start = recordedOffset;
        return true;
    }
    // A prefix shifts the directory, which still ends right before the end records.
    if (endRecords >= recordedOffset && endRecords - recordedOffset >= place.recordedSize) {
        std::uint64_t prefix = endRecords - recordedOffset - place.recordedSize;
        if (prefix > 0 && centralHeaderAt(recordedOffset + prefix, endRecords)) {
            place.start = recordedOffset + prefix;
            place.prefixLength = prefix;
            return true;
        }
    }
    // An empty archive: only the end records.
    if (emptyAllowed && place.recordedCount == 0 && place.recordedSize == 0) {
        place.start = endRecords;
        place.prefixLength = endRecords >= recordedOffset ? endRecords - recordedOffset : 0;
        return true;
    }
    return false;
}

} // namespace KAV
