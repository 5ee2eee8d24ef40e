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
    std::string extra;
    std::string comment;
    // Stored lengths; unset means the length of the text written.
    std::optional<std::uint16_t> nameLength;
    std::optional<std::uint16_t> extraLength;
    std::optional<std::uint16_t> commentLength;
};

class ZipArchiveBuilder {
public:
    ZipArchiveBuilder& local(const LocalRecord& record);
    ZipArchiveBuilder& central(const CentralRecord& record);
    // A data descriptor (CRC and both sizes), with or without its optional signature.
    ZipArchiveBuilder& descriptor(bool withSignature);
    ZipArchiveBuilder& end(std::uint16_t commentLength = 0, const std::string& comment = "");
    ZipArchiveBuilder& raw(const std::string& bytes);
    // Drops the last `count` bytes, which cuts the last record short.
    ZipArchiveBuilder& cut(std::size_t count);
    // A local header for each entry, then their central headers and the end record.
    ZipArchiveBuilder& entries(const std::vector<CentralRecord>& records);

    const std::vector<std::uint8_t>& bytes() const { return archive; }

private:
    void put16(std::uint16_t value);
    void put32(std::uint32_t value);
    void put(const std::string& text);

    std::vector<std::uint8_t> archive;
};

// The bytes of a central record alone, to hide inside another record's data.
std::string centralRecordBytes(const CentralRecord& record);

// `value` as `width` little-endian bytes.
std::string littleEndian(std::uint64_t value, int width);

// A ZIP64 extended-information extra field holding the given 64-bit values in order.
std::string zip64Extra(const std::vector<std::uint64_t>& values);

} // namespace ZipTesting
