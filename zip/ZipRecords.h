// The ZIP records the scanner reads, their signatures and their lengths after the signature.
// All fields are little-endian in the file.
#pragma once

#include "zip/ByteCursor.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

constexpr std::uint32_t localFileHeaderSignature = 0x04034B50;
constexpr std::uint32_t centralDirectoryHeaderSignature = 0x02014B50;
constexpr std::uint32_t dataDescriptorSignature = 0x08074B50;
constexpr std::uint32_t endOfCentralDirectorySignature = 0x06054B50;
constexpr std::uint32_t zip64EndOfCentralDirectorySignature = 0x06064B50;
constexpr std::uint32_t zip64EndLocatorSignature = 0x07064B50;
// The first part of a split set begins with this marker, then its first local header.
constexpr std::uint32_t splitArchiveSignature = 0x08074B50;
// Each signature begins with "PK": the byte a search for one looks for.
constexpr std::uint8_t signatureFirstByte = 0x50;

constexpr std::size_t signatureLength = 4;
constexpr std::size_t localFileHeaderLength = 26;
constexpr std::size_t centralDirectoryHeaderLength = 42;
constexpr std::size_t dataDescriptorLength = 12;
constexpr std::size_t endOfCentralDirectoryLength = 18;
constexpr std::size_t zip64EndOfCentralDirectoryLength = 52;
constexpr std::size_t zip64EndLocatorLength = 16;
// A ZIP64 data descriptor gives both sizes in 64 bits.
constexpr std::size_t zip64DataDescriptorLength = 20;
// The ZIP64 end record's size field counts the bytes after itself.
constexpr std::size_t zip64EndSizeFieldLength = 8;
constexpr std::size_t largestCommentLength = 0xFFFF;
// Whole records, their signatures included.
constexpr std::size_t localHeaderRecordLength = signatureLength + localFileHeaderLength;
constexpr std::size_t centralHeaderRecordLength = signatureLength + centralDirectoryHeaderLength;
constexpr std::size_t endRecordLength = signatureLength + endOfCentralDirectoryLength;
constexpr std::size_t zip64EndRecordLength = signatureLength + zip64EndOfCentralDirectoryLength;
constexpr std::size_t zip64LocatorRecordLength = signatureLength + zip64EndLocatorLength;

// A ZIP64 extra field holds the sizes whose 32-bit fields are all ones.
constexpr std::uint16_t zip64ExtraFieldId = 0x0001;
constexpr std::uint32_t zip64SizeMarker = 0xFFFFFFFF;
// An end record's 16-bit field that is all ones stands for a value in the ZIP64 end record.
constexpr std::uint16_t zip64CountMarker = 0xFFFF;
constexpr std::size_t extraFieldHeaderLength = 4;
constexpr std::size_t zip64SizeLength = 8;

// General-purpose flag bits.
constexpr std::uint16_t encryptedFlag = 0x0001;
constexpr std::uint16_t dataDescriptorFlag = 0x0008;
constexpr std::uint16_t utf8NameFlag = 0x0800;

// Hosts named in the high byte of "version made by" whose archivers write "\" between folders.
constexpr std::uint8_t hostMsDos = 0;
constexpr std::uint8_t hostOs2 = 6;
constexpr std::uint8_t hostNtfs = 11;
constexpr std::uint8_t hostVfat = 14;

// Compression methods this program names or reads itself; 99 is the AES wrapper, whose extra
// field names the method inside.
constexpr std::uint16_t storedMethod = 0;
constexpr std::uint16_t deflateMethod = 8;
constexpr std::uint16_t aesMethod = 99;

struct LocalFileHeader {
    std::uint16_t versionNeeded;
    std::uint16_t flags;
    std::uint16_t compressionMethod;
    std::uint16_t modifiedTime;
    std::uint16_t modifiedDate;
    std::uint32_t crc32;
    std::uint32_t compressedSize;
    std::uint32_t uncompressedSize;
    std::uint16_t fileNameLength;
    std::uint16_t extraFieldLength;
};

struct CentralDirectoryHeader {
    std::uint16_t versionMadeBy;
    std::uint16_t versionNeeded;
    std::uint16_t flags;
    std::uint16_t compressionMethod;
    std::uint16_t modifiedTime;
    std::uint16_t modifiedDate;
    std::uint32_t crc32;
    std::uint32_t compressedSize;
    std::uint32_t uncompressedSize;
    std::uint16_t fileNameLength;
    std::uint16_t extraFieldLength;
    std::uint16_t fileCommentLength;
    std::uint16_t diskNumberStart;
    std::uint16_t internalAttributes;
    std::uint32_t externalAttributes;
    std::uint32_t localHeaderOffset;
};

struct DataDescriptor {
    std::uint32_t crc32;
    std::uint32_t compressedSize;
    std::uint32_t uncompressedSize;
};

struct EndOfCentralDirectory {
    std::uint16_t diskNumber;
    std::uint16_t centralDirectoryDisk;
    std::uint16_t entriesOnDisk;
    std::uint16_t entriesInTotal;
    std::uint32_t centralDirectorySize;
    std::uint32_t centralDirectoryOffset;
    std::uint16_t commentLength;
};

struct Zip64EndLocator {
    std::uint32_t zip64EndDisk;
    std::uint64_t zip64EndOffset;
    std::uint32_t diskCount;
};

struct Zip64EndOfCentralDirectory {
    std::uint64_t recordSize;
    std::uint16_t versionMadeBy;
    std::uint16_t versionNeeded;
    std::uint32_t diskNumber;
    std::uint32_t centralDirectoryDisk;
    std::uint64_t entriesOnDisk;
    std::uint64_t entriesInTotal;
    std::uint64_t centralDirectorySize;
    std::uint64_t centralDirectoryOffset;
};

// The header's fields, from the bytes after its signature.
LocalFileHeader readLocalFileHeader(ByteCursor fields);
CentralDirectoryHeader readCentralDirectoryHeader(ByteCursor fields);
// The whole record: its fixed part, name, extra field and comment.
inline std::uint64_t centralRecordLength(const CentralDirectoryHeader& header) {
    return centralHeaderRecordLength + header.fileNameLength + header.extraFieldLength +
           header.fileCommentLength;
}

} // namespace KAV
