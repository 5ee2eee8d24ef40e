// Builds ZIP archives byte by byte for the scanner's tests. Stored lengths can differ from the
// bytes written, which makes damaged and truncated archives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZipTesting {

// 2009/03/01 9:33 as a DOS date and time.
constexpr std::uint16_t sampleDate = 0x3A61;
constexpr std::uint16_t sampleTime = 0x4C20;

struct LocalRecord {
    LocalRecord(std::string name, std::uint16_t flags = 0, std::string data = "",
                std::optional<std::uint32_t> compressedSize = std::nullopt)
        : name(std::move(name)), flags(flags), data(std::move(data)),
          compressedSize(compressedSize) {}

    std::string name;
    std::uint16_t flags;
    std::string data;
    // The stored compressed size; unset means the length of `data`.
    std::optional<std::uint32_t> compressedSize;
};

struct CentralRecord {
    CentralRecord(std::string name, std::uint16_t flags = 0, std::uint32_t uncompressedSize = 0,
                  std::uint32_t compressedSize = 0, std::uint16_t date = sampleDate,
                  std::uint16_t time = sampleTime)
        : name(std::move(name)), flags(flags), uncompressedSize(uncompressedSize),
          compressedSize(compressedSize), date(date), time(time) {}

    std::string name;
    std::uint16_t flags;
    std::uint32_t uncompressedSize;
    std::uint32_t compressedSize;
    std::uint16_t date;
    std::uint16_t time;
    // Unix, version 3.0.
    std::uint16_t versionMadeBy = 0x031E;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;
    std::string extra;
    std::string comment;
    // Stored lengths; unset means the length of the text written.
    std::optional<std::uint16_t> nameLength;
    std::optional<std::uint16_t> extraLength;
    std::optional<std::uint16_t> commentLength;
};

// An end record's fields; unset ones are those of the central headers written since the last end
// record (their count, their bytes and where the first starts).
struct EndRecord {
    std::optional<std::uint16_t> entries;
    std::optional<std::uint32_t> directorySize;
    std::optional<std::uint32_t> directoryOffset;
    std::uint16_t disk = 0;
    std::uint16_t directoryDisk = 0;
    std::optional<std::uint16_t> commentLength;
    std::string comment;
};

// A ZIP64 end record and its locator; unset fields as for EndRecord.
struct Zip64EndRecords {
    std::optional<std::uint64_t> entries;
    std::optional<std::uint64_t> directorySize;
    std::optional<std::uint64_t> directoryOffset;
    // Where the locator says the ZIP64 end record is; unset means where it is written.
    std::optional<std::uint64_t> recordOffset;
    std::uint32_t disk = 0;
    std::uint32_t diskCount = 1;
};

class ZipArchiveBuilder {
public:
    ZipArchiveBuilder& local(const LocalRecord& record);
    ZipArchiveBuilder& central(const CentralRecord& record);
    // A data descriptor (CRC and both sizes, 32-bit or 64-bit), with or without its optional
    // signature.
    ZipArchiveBuilder& descriptor(bool withSignature, std::uint64_t size = 4, bool zip64 = false);
    ZipArchiveBuilder& end(std::uint16_t commentLength = 0, const std::string& comment = "");
    ZipArchiveBuilder& end(const EndRecord& record);
    // The ZIP64 end record and locator, to be followed by an end record.
    ZipArchiveBuilder& zip64End(const Zip64EndRecords& records);
    ZipArchiveBuilder& raw(const std::string& bytes);
    // Offsets written from here on (local-header offsets, the directory's and the ZIP64 end
    // record's) count from this point, as an archive after a prefix records them.
    ZipArchiveBuilder& archiveStartsHere();
    // Drops the last `count` bytes, which cuts the last record short.
    ZipArchiveBuilder& cut(std::size_t count);
    // A local header for each entry, then their central headers and the end record.
    ZipArchiveBuilder& entries(const std::vector<CentralRecord>& records);
    // The archive so far, `count` times over, each copy with its offsets as the first one's (as
    // joined archives are).
    ZipArchiveBuilder& repeated(std::size_t count);

    const std::vector<std::uint8_t>& bytes() const { return archive; }

private:
    void put16(std::uint16_t value);
    void put32(std::uint32_t value);
    void put(const std::string& text);
    void put64(std::uint64_t value);

    std::vector<std::uint8_t> archive;
    std::size_t base = 0;
    // The central headers written since the last end record.
    std::optional<std::size_t> directoryStart;
    std::size_t directoryEntries = 0;
    // Where the directory counted by the next end record ends, when not right before it.
    std::optional<std::size_t> directoryBytesEnd;

    std::size_t directoryBytes(std::size_t start) const {
        return directoryBytesEnd.value_or(archive.size()) - start;
    }
};

// The bytes of a central record alone, to hide inside another record's data.
std::string centralRecordBytes(const CentralRecord& record);

// `value` as `width` little-endian bytes.
std::string littleEndian(std::uint64_t value, int width);

// A ZIP64 extended-information extra field holding the given 64-bit values in order.
std::string zip64Extra(const std::vector<std::uint64_t>& values);

} // namespace ZipTesting
