#include "tests/zip/ZipArchiveBuilder.h"

#include "zip/ZipRecords.h"

namespace ZipTesting {

namespace {

constexpr std::uint16_t versionMadeBy = 0x031E;
constexpr std::uint16_t versionNeeded = 20;
constexpr std::uint16_t storedMethod = 0;
constexpr std::uint32_t descriptorCrc = 0x11223344;
constexpr std::uint32_t descriptorSize = 4;

std::uint16_t storedLength(const std::optional<std::uint16_t>& given, const std::string& text) {
    return given.value_or(static_cast<std::uint16_t>(text.size()));
}

} // namespace

void ZipArchiveBuilder::put16(std::uint16_t value) {
    archive.push_back(static_cast<std::uint8_t>(value));
    archive.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ZipArchiveBuilder::put32(std::uint32_t value) {
    put16(static_cast<std::uint16_t>(value));
    put16(static_cast<std::uint16_t>(value >> 16));
}

void ZipArchiveBuilder::put(const std::string& text) {
    archive.insert(archive.end(), text.begin(), text.end());
}

ZipArchiveBuilder& ZipArchiveBuilder::local(const LocalRecord& record) {
    put32(KAV::localFileHeaderSignature);
    put16(versionNeeded);
    put16(record.flags);
    put16(storedMethod);
    put16(sampleTime);
    put16(sampleDate);
    put32(0);
    put32(record.compressedSize.value_or(static_cast<std::uint32_t>(record.data.size())));
    put32(static_cast<std::uint32_t>(record.data.size()));
    put16(static_cast<std::uint16_t>(record.name.size()));
    put16(0);
    put(record.name);
    put(record.data);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::central(const CentralRecord& record) {
    put32(KAV::centralDirectoryHeaderSignature);
    put16(versionMadeBy);
    put16(versionNeeded);
    put16(record.flags);
    put16(storedMethod);
    put16(record.time);
    put16(record.date);
    put32(0);
    put32(record.compressedSize);
    put32(record.uncompressedSize);
    put16(storedLength(record.nameLength, record.name));
    put16(storedLength(record.extraLength, record.extra));
    put16(storedLength(record.commentLength, record.comment));
    put16(0);
    put16(0);
    put32(0);
    put32(0);
    put(record.name);
    put(record.extra);
    put(record.comment);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::descriptor(bool withSignature) {
    if (withSignature) {
        put32(KAV::dataDescriptorSignature);
    }
    put32(descriptorCrc);
    put32(descriptorSize);
    put32(descriptorSize);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::end(std::uint16_t commentLength, const std::string& comment) {
    put32(KAV::endOfCentralDirectorySignature);
    put16(0);
    put16(0);
    put16(0);
    put16(0);
    put32(0);
    put32(0);
    put16(commentLength);
    put(comment);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::raw(const std::string& bytes) {
    put(bytes);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::cut(std::size_t count) {
    archive.resize(count < archive.size() ? archive.size() - count : 0);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::entries(const std::vector<CentralRecord>& records) {
    for (const CentralRecord& record : records) {
        local({record.name, record.flags, "", std::nullopt});
    }
    for (const CentralRecord& record : records) {
        central(record);
    }
    return end();
}

std::string centralRecordBytes(const CentralRecord& record) {
    ZipArchiveBuilder builder;
    builder.central(record);
    return std::string(builder.bytes().begin(), builder.bytes().end());
}

std::string littleEndian(std::uint64_t value, int width) {
    std::string bytes;
    for (int index = 0; index < width; ++index) {
        bytes.push_back(static_cast<char>(value >> (8 * index)));
    }
    return bytes;
}

std::string zip64Extra(const std::vector<std::uint64_t>& values) {
    std::string field = littleEndian(KAV::zip64ExtraFieldId, 2) +
                        littleEndian(values.size() * KAV::zip64SizeLength, 2);
    for (std::uint64_t value : values) {
        field += littleEndian(value, KAV::zip64SizeLength);
    }
    return field;
}

} // namespace ZipTesting
