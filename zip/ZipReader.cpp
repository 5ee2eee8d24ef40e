#include "zip/ZipReader.h"

#include "zip/ArchiveOpener.h"
#include "zip/ByteCursor.h"
#include "zip/EntryName.h"
#include "zip/ExtraFields.h"
#include "zip/ZipRecords.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace KAV {

namespace {

constexpr std::size_t zip64EndSizeLength = signatureLength + zip64EndSizeFieldLength;
// The 16-bit count wraps past 65,535 in archives from old tools.
constexpr std::uint64_t sixteenBitCounts = 0x10000;

bool isRecordSignature(std::uint32_t word) {
    switch (word) {
    case localFileHeaderSignature:
    case centralDirectoryHeaderSignature:
    case dataDescriptorSignature:
    case endOfCentralDirectorySignature:
    case zip64EndOfCentralDirectorySignature:
    case zip64EndLocatorSignature:
        return true;
    default:
        return false;
    }
}

std::size_t descriptorLength(bool zip64Sizes) {
    return zip64Sizes ? zip64DataDescriptorLength : dataDescriptorLength;
}

// The fields a local header and a central header share.
template <typename Header> void takeHeaderFields(const Header& header, ZipEntry& entry) {
    entry.flags = header.flags;
    entry.method = header.compressionMethod;
    entry.dosTime = header.modifiedTime;
    entry.dosDate = header.modifiedDate;
    entry.crc32 = header.crc32;
    entry.uncompressedSize = header.uncompressedSize;
    entry.compressedSize = header.compressedSize;
}

template <typename Unit> bool endsInSlash(const Unit* name, std::size_t length) {
    return length > 0 && name[length - 1] == '/';
}

} // namespace

int ZipReader::open(const wchar_t* fileName) {
    facts = ArchiveFacts{};
    ArchiveOpener opener(file);
    int code = opener.open(fileName);
    directory = opener.directory();
    loadFailureText = opener.failure();
    window.reset();
    return code;
}

ZipReader::ScanEnd ZipReader::walk(Visitor& entryVisitor) {
    visitor = &entryVisitor;
    directoryIndex = 0;
    stopped = false;
    facts = ArchiveFacts{};
    facts.fromCentralDirectory = directory.result == CentralDirectoryPlace::Result::found;
    if (facts.fromCentralDirectory) {
        facts.prefixLength = directory.prefixLength;
        facts.zip64 = directory.zip64;
        facts.directoryOffset = directory.start;
        facts.recordedDirectorySize = directory.recordedSize;
        facts.recordedEntryCount = directory.recordedCount;
        facts.comment = directory.comment;
    }
    ScanEnd how = facts.fromCentralDirectory ? walkCentralDirectory() : walkLocalHeaders();
    visitor = nullptr;
    return how;
}

bool ZipReader::stopRequested() {
    if (!stopped) {
        stopped = visitor->stopRequested();
    }
    return stopped;
}

ZipReader::ScanEnd ZipReader::walkCentralDirectory() {
    std::uint64_t position = directory.start;
    // The headers are read while their signature holds, up to the end records; the recorded
    // size and count only check the result.
    while (position < directory.endRecords) {
        if (stopRequested()) {
            return ScanEnd::stopped;
        }
        if (!scanCentralHeader(position)) {
            break;
        }
    }
    std::uint64_t read = directoryIndex;
    if (directory.countIs16Bit) {
        read %= sixteenBitCounts;
    }
    return read == directory.recordedCount ? ScanEnd::complete : ScanEnd::incomplete;
}

bool ZipReader::scanCentralHeader(std::uint64_t& position) {
    ByteCursor bytes = window.view(position, centralHeaderRecordLength);
    if (bytes.remaining() < centralHeaderRecordLength ||
        bytes.read<std::uint32_t>() != centralDirectoryHeaderSignature) {
        return false;
    }
    CentralDirectoryHeader header = readCentralDirectoryHeader(bytes);
    const std::uint64_t recordLength = centralRecordLength(header);
    bytes = window.view(position, recordLength);
    if (bytes.remaining() < recordLength) {
        return false;
    }
    const auto* name = reinterpret_cast<const char*>(bytes.here() + centralHeaderRecordLength);
    const std::uint8_t* extraField =
        bytes.here() + centralHeaderRecordLength + header.fileNameLength;
    ZipEntry entry;
    entry.nameBytes = name;
    entry.nameLength = header.fileNameLength;
    entry.name = decodeEntryName(name, header.fileNameLength, header.flags, extraField,
                                 header.extraFieldLength, nameBuffer, &entry.unicodePathUsed);
    // Windows tools write names such as "a\\b.txt"; they list as every other tool's "a/b.txt".
    // Only the text changes: the stored bytes stay as they are.
    bool backslashes = hostSeparatesWithBackslash(header.versionMadeBy);
    if (backslashes) {
        useSlashSeparators(nameBuffer);
    }
    entry.versionMadeBy = header.versionMadeBy;
    takeHeaderFields(header, entry);
    entry.localHeaderOffset = header.localHeaderOffset;
    entry.diskStart = header.diskNumberStart;
    entry.externalAttributes = header.externalAttributes;
    entry.directoryIndex = directoryIndex++;
    entry.folder = endsInSlash(name, header.fileNameLength) ||
                   (backslashes && endsInSlash(entry.name, std::wcslen(entry.name)));
    readExtraFields(extraField, header.extraFieldLength, entry);
    placeLocalHeader(entry);
    visitor->visitEntry(entry);
    position += recordLength;
    return true;
}

void ZipReader::placeLocalHeader(ZipEntry& entry) const {
    if (file.partCount() == 1) {
        entry.localHeaderOffset += directory.prefixLength;
        return;
    }
    // On a disk the set does not have, or past its end: where no local header is.
    if (!file.offsetOnDisk(entry.diskStart, entry.localHeaderOffset, entry.localHeaderOffset)) {
        entry.localHeaderOffset = file.length();
    }
}

ZipReader::ScanEnd ZipReader::walkLocalHeaders() {
    std::uint64_t position = 0;
    for (;;) {
        if (stopRequested()) {
            return ScanEnd::stopped;
        }
        ByteCursor bytes = window.view(position, signatureLength);
        if (bytes.remaining() < signatureLength) {
            return ScanEnd::incomplete;
        }
        std::uint32_t signature = bytes.read<std::uint32_t>();
        bool goOn = false;
        switch (signature) {
        case localFileHeaderSignature:
            goOn = scanLocalEntry(position);
            break;
        case endOfCentralDirectorySignature:
            // An end record whose directory was not found: nothing after it is this archive's.
            goOn = false;
            break;
        case centralDirectoryHeaderSignature:
        case dataDescriptorSignature:
        case zip64EndOfCentralDirectorySignature:
        case zip64EndLocatorSignature:
            goOn = skipRecord(signature, position);
            break;
        default:
            goOn = findNextRecord(position);
            break;
        }
        if (!goOn) {
            return stopped ? ScanEnd::stopped : ScanEnd::incomplete;
        }
    }
}

bool ZipReader::scanLocalEntry(std::uint64_t& position) {
    ByteCursor bytes = window.view(position, localHeaderRecordLength);
    if (bytes.remaining() < localHeaderRecordLength) {
        return false;
    }
    bytes.skip(signatureLength);
    LocalFileHeader header = readLocalFileHeader(bytes);
    std::size_t nameEnd = localHeaderRecordLength + header.fileNameLength;
    bytes = window.view(position, nameEnd + header.extraFieldLength);
    if (bytes.remaining() < nameEnd) {
        return false;
    }
    // The name and extra field are copied: finding the data descriptor may refill the window.
    std::size_t extraLength =
        std::min<std::size_t>(header.extraFieldLength, bytes.remaining() - nameEnd);
    localHeaderCopy.assign(bytes.here() + localHeaderRecordLength,
                           bytes.here() + nameEnd + extraLength);
    // A byte after them keeps the copy from being empty, so that the name never points at null.
    localHeaderCopy.push_back(0);
    const auto* name = reinterpret_cast<const char*>(localHeaderCopy.data());
    const std::uint8_t* extraField = localHeaderCopy.data() + header.fileNameLength;
    ZipEntry entry;
    entry.nameBytes = name;
    entry.nameLength = header.fileNameLength;
    entry.name = decodeEntryName(name, header.fileNameLength, header.flags, extraField, extraLength,
                                 nameBuffer, &entry.unicodePathUsed);
    takeHeaderFields(header, entry);
    readExtraFields(extraField, extraLength, entry);
    entry.localHeaderOffset = position;
    entry.directoryIndex = directoryIndex++;
    entry.folder = endsInSlash(name, header.fileNameLength);
    entry.fromCentralDirectory = false;
    std::uint64_t dataStart = position + nameEnd + header.extraFieldLength;
    if (extraLength < header.extraFieldLength) {
        visitor->visitEntry(entry);
        return false;
    }
    position = dataStart;
    if (header.flags & dataDescriptorFlag) {
        bool found = readDeferredSizes(position, entry);
        entry.sizesKnown = found;
        if (!stopped) {
            visitor->visitEntry(entry);
        }
        return found;
    }
    visitor->visitEntry(entry);
    if (entry.compressedSize > file.length() - dataStart) {
        return false;
    }
    position = dataStart + entry.compressedSize;
    return true;
}

bool ZipReader::readDescriptor(std::uint64_t at, std::uint64_t dataLength, bool zip64Sizes,
                               ZipEntry& entry) {
    std::size_t length = descriptorLength(zip64Sizes);
    ByteCursor fields = window.view(at, length);
    if (fields.remaining() < length) {
        return false;
    }
    auto crc32 = fields.read<std::uint32_t>();
    std::uint64_t compressed =
        zip64Sizes ? fields.read<std::uint64_t>() : fields.read<std::uint32_t>();
    std::uint64_t uncompressed =
        zip64Sizes ? fields.read<std::uint64_t>() : fields.read<std::uint32_t>();
    // Only a descriptor that gives the data's own length is this entry's; other bytes in the data
    // may look like one.
    if (compressed != dataLength) {
        return false;
    }
    entry.crc32 = crc32;
    entry.compressedSize = compressed;
    entry.uncompressedSize = uncompressed;
    return true;
}

bool ZipReader::readDeferredSizes(std::uint64_t& position, ZipEntry& entry) {
    const std::uint64_t dataStart = position;
    std::uint64_t at = dataStart;
    std::uint32_t signature = 0;
    while (findSignature(at, signature)) {
        std::uint64_t dataLength = at - dataStart;
        if (signature == dataDescriptorSignature &&
            readSignedDescriptor(at + signatureLength, dataLength, position, entry)) {
            return true;
        }
        // Any other record may follow a descriptor without its optional signature.
        for (bool zip64Sizes : {false, true}) {
            std::size_t length = descriptorLength(zip64Sizes);
            if (signature != dataDescriptorSignature && dataLength >= length &&
                readDescriptor(at - length, dataLength - length, zip64Sizes, entry)) {
                position = at;
                return true;
            }
        }
        ++at;
    }
    return false;
}

bool ZipReader::readSignedDescriptor(std::uint64_t fields, std::uint64_t dataLength,
                                     std::uint64_t& position, ZipEntry& entry) {
    // The sizes after the signature are 32-bit, or 64-bit for an entry that needs ZIP64. Small
    // 64-bit sizes also read as 32-bit ones, so the width after which the next record (or the
    // file's end) follows wins.
    int fitting = -1;
    for (bool zip64Sizes : {false, true}) {
        ZipEntry sized = entry;
        if (!readDescriptor(fields, dataLength, zip64Sizes, sized)) {
            continue;
        }
        std::uint64_t next = fields + descriptorLength(zip64Sizes);
        if (next == file.length() ||
            isRecordSignature(window.view(next, signatureLength).read<std::uint32_t>())) {
            entry = sized;
            position = next;
            return true;
        }
        fitting = fitting < 0 ? static_cast<int>(zip64Sizes) : fitting;
    }
    if (fitting < 0) {
        return false;
    }
    readDescriptor(fields, dataLength, fitting != 0, entry);
    position = fields + descriptorLength(fitting != 0);
    return true;
}

bool ZipReader::findSignature(std::uint64_t& at, std::uint32_t& signature) {
    for (;;) {
        ByteCursor bytes = window.view(at, searchBytesPerStep + signatureLength);
        if (bytes.remaining() < signatureLength) {
            return false;
        }
        std::size_t span = std::min(bytes.remaining() - (signatureLength - 1), searchBytesPerStep);
        const std::uint8_t* start = bytes.here();
        // Every signature begins with the same byte, so the search jumps from one to the next.
        for (std::size_t offset = 0; offset < span;) {
            const void* found = std::memchr(start + offset, signatureFirstByte, span - offset);
            if (found == nullptr) {
                break;
            }
            offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - start);
            std::uint32_t word = littleEndian32(start + offset);
            if (isRecordSignature(word)) {
                at += offset;
                signature = word;
                return true;
            }
            ++offset;
        }
        at += span;
        if (stopRequested()) {
            return false;
        }
    }
}

bool ZipReader::findNextRecord(std::uint64_t& position) {
    std::uint64_t at = position + 1;
    std::uint32_t signature = 0;
    if (!findSignature(at, signature)) {
        return false;
    }
    position = at;
    return true;
}

bool ZipReader::skipRecord(std::uint32_t signature, std::uint64_t& position) {
    std::uint64_t length = signatureLength;
    switch (signature) {
    case centralDirectoryHeaderSignature: {
        ByteCursor bytes = window.view(position, centralHeaderRecordLength);
        if (bytes.remaining() < centralHeaderRecordLength) {
            return false;
        }
        bytes.skip(signatureLength);
        length = centralRecordLength(readCentralDirectoryHeader(bytes));
        break;
    }
    case zip64EndOfCentralDirectorySignature: {
        ByteCursor bytes = window.view(position, zip64EndSizeLength);
        if (bytes.remaining() < zip64EndSizeLength) {
            return false;
        }
        bytes.skip(signatureLength);
        std::uint64_t recordSize = bytes.read<std::uint64_t>();
        if (recordSize > file.length()) {
            return false;
        }
        length = zip64EndSizeLength + recordSize;
        break;
    }
    case zip64EndLocatorSignature:
        length = zip64LocatorRecordLength;
        break;
    default:
        // A data descriptor: its 32-bit form; the search that follows passes a longer one.
        length = signatureLength + dataDescriptorLength;
        break;
    }
    if (length > file.length() - position) {
        return false;
    }
    position += length;
    return true;
}

} // namespace KAV
