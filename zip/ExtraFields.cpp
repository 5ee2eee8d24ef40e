#include "zip/ExtraFields.h"

#include "zip/ByteCursor.h"
#include "zip/ZipRecords.h"

namespace KAV {

namespace {

constexpr std::uint16_t ntfsFieldId = 0x000A;
constexpr std::uint16_t extendedTimestampFieldId = 0x5455;
constexpr std::uint16_t aesFieldId = 0x9901;

constexpr std::size_t aesFieldLength = 7;
// The NTFS field's attribute that holds the three file times, and its length.
constexpr std::uint16_t ntfsTimesTag = 1;
constexpr std::size_t ntfsTimesLength = 24;
constexpr std::size_t ntfsReservedLength = 4;
// The extended timestamp's flag for a last-write time, which comes first when present.
constexpr std::uint8_t modifiedTimePresent = 1;

// FILETIME counts 100-nanosecond steps from 1601; Unix time counts seconds from 1970.
constexpr std::uint64_t fileTimeStepsPerSecond = 10000000;
constexpr std::int64_t secondsFrom1601To1970 = 11644473600;

// Replaces a value whose 32-bit field was all ones by the field's next 64-bit value, if any.
void readZip64Value(ByteCursor& values, std::uint64_t& value) {
    if (value == zip64SizeMarker && values.remaining() >= zip64SizeLength) {
        value = values.read<std::uint64_t>();
    }
}

void readZip64Field(ByteCursor values, ZipEntry& entry) {
    readZip64Value(values, entry.uncompressedSize);
    readZip64Value(values, entry.compressedSize);
    readZip64Value(values, entry.localHeaderOffset);
    if (entry.diskStart == zip64CountMarker && values.remaining() >= sizeof(std::uint32_t)) {
        entry.diskStart = values.read<std::uint32_t>();
    }
}

void readAesField(ByteCursor values, ZipEntry& entry) {
    if (values.remaining() < aesFieldLength) {
        return;
    }
    entry.aesVersion = values.read<std::uint16_t>();
    values.skip(2); // vendor
    entry.aesStrength = static_cast<AesStrength>(values.read<std::uint8_t>());
    entry.aesMethod = values.read<std::uint16_t>();
}

void readNtfsField(ByteCursor values, ZipEntry& entry) {
    values.skip(ntfsReservedLength);
    while (values.remaining() >= 4) {
        auto tag = values.read<std::uint16_t>();
        auto size = values.read<std::uint16_t>();
        if (tag == ntfsTimesTag && size >= ntfsTimesLength && values.remaining() >= size) {
            auto steps = values.read<std::uint64_t>();
            entry.utcModifiedTime =
                static_cast<std::int64_t>(steps / fileTimeStepsPerSecond) - secondsFrom1601To1970;
            entry.hasUtcModifiedTime = true;
            return;
        }
        if (!values.skip(size)) {
            return;
        }
    }
}

void readExtendedTimestamp(ByteCursor values, ZipEntry& entry) {
    // An NTFS time, to the tenth of a microsecond, wins over this one, to the second.
    if (entry.hasUtcModifiedTime || values.remaining() < 5 ||
        (values.read<std::uint8_t>() & modifiedTimePresent) == 0) {
        return;
    }
    entry.utcModifiedTime = values.read<std::uint32_t>();
    entry.hasUtcModifiedTime = true;
}

} // namespace

void readExtraFields(const std::uint8_t* field, std::size_t length, ZipEntry& entry) {
    ByteCursor fields(field, length);
    while (fields.remaining() >= extraFieldHeaderLength) {
        auto id = fields.read<std::uint16_t>();
        auto size = fields.read<std::uint16_t>();
        if (size > fields.remaining()) {
            return;
        }
        ByteCursor values(fields.here(), size);
        switch (id) {
        case zip64ExtraFieldId:
            readZip64Field(values, entry);
            break;
        case aesFieldId:
            readAesField(values, entry);
            break;
        case ntfsFieldId:
            readNtfsField(values, entry);
            break;
        case extendedTimestampFieldId:
            readExtendedTimestamp(values, entry);
            break;
        default:
            break;
        }
        fields.skip(size);
    }
}

} // namespace KAV
