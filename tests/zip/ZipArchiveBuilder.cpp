#include "tests/zip/ZipArchiveBuilder.h"

#include "zip/ZipRecords.h"

namespace ZipTesting {

namespace {

constexpr std::uint16_t versionMadeBy = 0x031E;
constexpr std::uint16_t versionNeeded = 20;
constexpr std::uint32_t descriptorCrc = 0x11223344;

// A given length wins even when it disagrees with the text; otherwise the text's size is stored,
// cut to 16 bits.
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

void ZipArchiveBuilder::put64(std::uint64_t value) {
    put32(static_cast<std::uint32_t>(value));
    put32(static_cast<std::uint32_t>(value >> 32));
}

void ZipArchiveBuilder::put(const std::string& text) {
    archive.insert(archive.end(), text.begin(), text.end());
}

ZipArchiveBuilder& ZipArchiveBuilder::local(const LocalRecord& record) {
    put32(KAV::localFileHeaderSignature);
    put16(versionNeeded);
    put16(record.flags);
    put16(KAV::storedMethod);
    put16(sampleTime);
    put16(sampleDate);
    put32(0);
    // Only the compressed size can be overridden; the uncompressed size after it is the length of
    // `data`.
    put32(record.compressedSize.value_or(static_cast<std::uint32_t>(record.data.size())));
    put32(static_cast<std::uint32_t>(record.data.size()));
    put16(static_cast<std::uint16_t>(record.name.size()));
    put16(0);
    put(record.name);
    put(record.data);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::central(const CentralRecord& record) {
    if (!directoryStart) {
        directoryStart = archive.size();
    }
    ++directoryEntries;
    put32(KAV::centralDirectoryHeaderSignature);
    put16(record.versionMadeBy);
    put16(versionNeeded);
    put16(record.flags);
    put16(record.method);
    put16(record.time);
    put16(record.date);
    put32(record.crc32);
    put32(record.compressedSize);
    put32(record.uncompressedSize);
    put16(storedLength(record.nameLength, record.name));
    put16(storedLength(record.extraLength, record.extra));
    put16(storedLength(record.commentLength, record.comment));
    put16(0);
    put16(0);
    put32(record.externalAttributes);
    put32(record.localHeaderOffset);
    put(record.name);
    put(record.extra);
    put(record.comment);
    return *this;
}

// Both sizes get the same value. Without a signature the descriptor takes 12 bytes, or 20 in ZIP64
// form; a signature adds 4.
ZipArchiveBuilder& ZipArchiveBuilder::descriptor(bool withSignature, std::uint64_t size,
                                                 bool zip64) {
    if (withSignature) {
        put32(KAV::dataDescriptorSignature);
    }
    put32(descriptorCrc);
    if (zip64) {
        put64(size);
        put64(size);
    } else {
        put32(static_cast<std::uint32_t>(size));
        put32(static_cast<std::uint32_t>(size));
    }
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::end(std::uint16_t commentLength, const std::string& comment) {
    EndRecord record;
    // The length is stored as given, so `end(10, "abc")` records 10 but writes three bytes.
    record.commentLength = commentLength;
    record.comment = comment;
    return end(record);
}

ZipArchiveBuilder& ZipArchiveBuilder::end(const EndRecord& record) {
    std::size_t start = directoryStart.value_or(archive.size());
    // The count wraps at 16 bits: 65537 headers give 1 unless the caller sets `entries`.
    auto entries = static_cast<std::uint16_t>(directoryEntries);
    // Measured before the signature is written, since `directoryBytes` may count up to the
    // archive's present end.
    auto size = static_cast<std::uint32_t>(directoryBytes(start));
    put32(KAV::endOfCentralDirectorySignature);
    put16(record.disk);
    put16(record.directoryDisk);
    put16(record.entries.value_or(entries));
    put16(record.entries.value_or(entries));
    put32(record.directorySize.value_or(size));
    put32(record.directoryOffset.value_or(static_cast<std::uint32_t>(start - base)));
    put16(storedLength(record.commentLength, record.comment));
    put(record.comment);
    // Without this reset, a second end record would count the same headers again.
    directoryStart.reset();
    directoryBytesEnd.reset();
    directoryEntries = 0;
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::zip64End(const Zip64EndRecords& records) {
    std::size_t start = directoryStart.value_or(archive.size());
    // Taken before writing, as the locator must point at the record's first byte, which is also
    // where the directory ends.
    std::uint64_t recordOffset = archive.size();
    std::uint64_t size = directoryBytes(start);
    put32(KAV::zip64EndOfCentralDirectorySignature);
    // The stored size leaves out the signature and the size field itself.
    put64(KAV::zip64EndOfCentralDirectoryLength - KAV::zip64EndSizeFieldLength);
    put16(versionMadeBy);
    put16(45);
    put32(records.disk);
    put32(records.disk);
    put64(records.entries.value_or(directoryEntries));
    put64(records.entries.value_or(directoryEntries));
    put64(records.directorySize.value_or(size));
    put64(records.directoryOffset.value_or(start - base));
    put32(KAV::zip64EndLocatorSignature);
    put32(records.disk);
    put64(records.recordOffset.value_or(recordOffset - base));
    put32(records.diskCount);
    // The end record after it counts the directory up to the ZIP64 end record.
    directoryBytesEnd = static_cast<std::size_t>(recordOffset);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::raw(const std::string& bytes) {
    put(bytes);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::archiveStartsHere() {
    base = archive.size();
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::cut(std::size_t count) {
    // Asking for more bytes than there are leaves an empty archive.
    archive.resize(count < archive.size() ? archive.size() - count : 0);
    return *this;
}

ZipArchiveBuilder& ZipArchiveBuilder::entries(const std::vector<CentralRecord>& records) {
    // A copy, because each record's offset is overwritten with the position of its local header.
    // Two entries with two-byte names get 0 and 32 in a fresh builder, as a local header here is
    // 30 bytes plus the name.
    std::vector<CentralRecord> placed = records;
    for (CentralRecord& record : placed) {
        record.localHeaderOffset = static_cast<std::uint32_t>(archive.size() - base);
        local({record.name, record.flags, "", std::nullopt});
    }
    for (const CentralRecord& record : placed) {
        central(record);
    }
    return end();
}

ZipArchiveBuilder& ZipArchiveBuilder::repeated(std::size_t count) {
    // A separate copy, since a vector may not insert a range of its own elements. A count of 3
    // appends it twice.
    std::vector<std::uint8_t> once = archive;
    for (std::size_t copy = 1; copy < count; ++copy) {
        archive.insert(archive.end(), once.begin(), once.end());
    }
    return *this;
}

std::string centralRecordBytes(const CentralRecord& record) {
    ZipArchiveBuilder builder;
    builder.central(record);
    return std::string(builder.bytes().begin(), builder.bytes().end());
}

// `littleEndian(0x0102, 2)` gives the bytes 02 01. Keep `width` at 8 or below, as shifting a
// 64-bit value by 64 is undefined.
std::string littleEndian(std::uint64_t value, int width) {
    std::string bytes;
    for (int index = 0; index < width; ++index) {
        bytes.push_back(static_cast<char>(value >> (8 * index)));
    }
    return bytes;
}

std::string zip64Extra(const std::vector<std::uint64_t>& values) {
    // The stored length covers the values but not the 4 bytes of id and length: two 8-byte values
    // store 16 and make a field of 20 bytes.
    std::string field = littleEndian(KAV::zip64ExtraFieldId, 2) +
                        littleEndian(values.size() * KAV::zip64SizeLength, 2);
    for (std::uint64_t value : values) {
        field += littleEndian(value, KAV::zip64SizeLength);
    }
    return field;
}

} // namespace ZipTesting
