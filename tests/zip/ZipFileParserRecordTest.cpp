// The record each hook gets: every field of the central header, and what the extra fields add.
#include "tests/zip/ScanRun.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ZipTesting::CentralRecord;
using ZipTesting::littleEndian;
using ZipTesting::ScanRun;
using ZipTesting::ZipArchiveBuilder;

using KAV::aesMethod;
using KAV::deflateMethod;
// Unix tools keep the file mode in the upper 16 bits, so 0644 becomes 0x01A40000.
constexpr std::uint32_t unixFileAttributes = 0644u << 16;
// 2021-03-04 05:06:08 UTC, in seconds since 1970 and as a FILETIME.
constexpr std::int64_t utcTime = 1614834368;
// A FILETIME counts 100-nanosecond ticks from 1601, which is 11644473600 seconds before 1970. The
// added 1234567 ticks are about 0.12 seconds; the expected results are whole seconds, so the
// conversion has to drop them.
constexpr std::uint64_t fileTime = (utcTime + 11644473600ull) * 10000000ull + 1234567;

// Extra fields share this frame: a two-byte id, a two-byte length, then the payload. The length
// leaves out the four bytes of the frame itself.
std::string field(std::uint16_t id, const std::string& payload) {
    return littleEndian(id, 2) + littleEndian(payload.size(), 2) + payload;
}

// The payload is seven bytes: the version (2), the vendor id "AE", one strength byte and the
// compression method used before encryption.
std::string aesField(std::uint8_t strength, std::uint16_t method) {
    return field(0x9901, littleEndian(2, 2) + "AE" + std::string(1, static_cast<char>(strength)) +
                             littleEndian(method, 2));
}

// After four reserved bytes comes attribute 1 with its length of 24, which is three 8-byte times:
// modified, accessed and created. All three get the same value here.
std::string ntfsField(std::uint64_t time) {
    return field(0x000A, littleEndian(0, 4) + littleEndian(1, 2) + littleEndian(24, 2) +
                             littleEndian(time, 8) + littleEndian(time, 8) + littleEndian(time, 8));
}

// Bit 0 of the leading flag byte says that a modified time follows, as 32-bit seconds since 1970.
std::string timestampField(std::uint32_t time) {
    return field(0x5455, "\x01" + littleEndian(time, 4));
}

// A wrong count is only recorded as a failure, since a fatal assertion needs a void function. With
// no record at all, `at(0)` throws, which ends the test instead of reading past the vector. The
// reference points into `run` and must not outlive it.
const KAV::ZipEntry& onlyRecord(const ScanRun& run) {
    EXPECT_EQ(run.report().records.size(), 1u);
    return run.report().records.at(0).record;
}

TEST(ZipFileParserRecord, HoldsEveryFieldOfTheCentralHeader) {
    // The time differs from the sample 0x4C20 in its lowest bit, so a record that lost the seconds
    // would be noticed.
    CentralRecord record{"docs/a.txt", KAV::utf8NameFlag, 1000, 400, 0x3A61, 0x4C21};
    record.method = deflateMethod;
    record.crc32 = 0xCAFEF00D;
    record.externalAttributes = unixFileAttributes;
    ScanRun run(ZipArchiveBuilder().local({"x"}).entries({{"first"}, record}).bytes());
    ASSERT_TRUE(run.runToEnd());
    // Three local headers are written but only two central ones, so "x" must not show up as a
    // record.
    ASSERT_EQ(run.report().records.size(), 2u);
    const auto& recorded = run.report().records[1];
    const KAV::ZipEntry& entry = recorded.record;
    EXPECT_EQ(recorded.nameBytes, "docs/a.txt");
    EXPECT_EQ(entry.versionMadeBy, 0x031E);
    EXPECT_EQ(entry.flags, KAV::utf8NameFlag);
    EXPECT_EQ(entry.method, deflateMethod);
    EXPECT_EQ(entry.dosDate, 0x3A61);
    EXPECT_EQ(entry.dosTime, 0x4C21);
    EXPECT_EQ(entry.crc32, 0xCAFEF00Du);
    EXPECT_EQ(entry.uncompressedSize, 1000u);
    EXPECT_EQ(entry.compressedSize, 400u);
    // The local header written before the entries' own moves theirs by its 31 bytes.
    EXPECT_EQ(entry.localHeaderOffset, 31u + 35u);
    EXPECT_EQ(entry.externalAttributes, unixFileAttributes);
    // The index counts from zero in directory order, so the second entry has 1.
    EXPECT_EQ(entry.directoryIndex, 1u);
    EXPECT_FALSE(entry.folder);
    EXPECT_TRUE(entry.fromCentralDirectory);
    EXPECT_TRUE(entry.sizesKnown);
    EXPECT_EQ(entry.aesStrength, KAV::AesStrength::none);
    EXPECT_FALSE(entry.hasUtcModifiedTime);
}

// The name's bytes are the stored ones, past a NUL too; its text ends at the NUL.
TEST(ZipFileParserRecord, NameBytesAreTheStoredOnes) {
    // The explicit length keeps the NUL and the "b"; a plain literal would end at the NUL.
    const std::string stored("a\0b", 3);
    ScanRun run(ZipArchiveBuilder().entries({{stored}}).bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.report().records.at(0).nameBytes, stored);
    EXPECT_EQ(run.report().entries.at(0).name, L"a");
}

TEST(ZipFileParserRecord, Zip64FieldGivesTheLocalHeaderOffset) {
    CentralRecord record{"big", 0, KAV::zip64SizeMarker, 10};
    record.localHeaderOffset = KAV::zip64SizeMarker;
    // The field holds values only for the header fields set to the marker, in a fixed order. The
    // compressed size is 10 in the header, so the second value is the offset, not a compressed
    // size.
    record.extra = ZipTesting::zip64Extra({5000000000u, 0x123456789u});
    ScanRun run(ZipArchiveBuilder().local({"big"}).central(record).end().bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(onlyRecord(run).uncompressedSize, 5000000000u);
    EXPECT_EQ(onlyRecord(run).compressedSize, 10u);
    EXPECT_EQ(onlyRecord(run).localHeaderOffset, 0x123456789u);
}

TEST(ZipFileParserRecord, AesFieldGivesStrengthAndMethod) {
    CentralRecord record{"secret", KAV::encryptedFlag};
    record.method = aesMethod;
    record.extra = aesField(3, deflateMethod);
    ScanRun run(ZipArchiveBuilder().local({"secret"}).central(record).end().bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(onlyRecord(run).aesStrength, KAV::AesStrength::aes256);
    EXPECT_EQ(onlyRecord(run).aesMethod, deflateMethod);
    // The header's own method stays in the record beside the real one from the extra field, so
    // both can be told apart.
    EXPECT_EQ(onlyRecord(run).method, aesMethod);
}

struct TimeCase {
    const char* name;
    std::string extra;
    bool present;
    // Stays 0 when no field supplies a time.
    std::int64_t time;
};

// The test library finds this by argument-dependent lookup, so it has to stay in the namespace of
// `TimeCase`.
void PrintTo(const TimeCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserUtcTime : public testing::TestWithParam<TimeCase> {};

TEST_P(ZipFileParserUtcTime, ComesFromTheExtraFields) {
    CentralRecord record{"a1"};
    record.extra = GetParam().extra;
    ScanRun run(ZipArchiveBuilder().local({"a1"}).central(record).end().bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(onlyRecord(run).hasUtcModifiedTime, GetParam().present);
    EXPECT_EQ(onlyRecord(run).utcModifiedTime, GetParam().time);
}

// In the two cases with both fields the timestamp is 1, so a result of `utcTime` can only come
// from the NTFS field, whichever is stored first. The last three are well framed but lack a usable
// modified time: flag bit 1 alone announces an access time, attribute 2 is not the times, and the
// cut one promises 24 bytes but holds 8.
const TimeCase timeCases[] = {
    {"ExtendedTimestamp", timestampField(utcTime), true, utcTime},
    {"Ntfs", ntfsField(fileTime), true, utcTime},
    {"NtfsWinsAfterTheTimestamp", timestampField(1) + ntfsField(fileTime), true, utcTime},
    {"NtfsWinsBeforeTheTimestamp", ntfsField(fileTime) + timestampField(1), true, utcTime},
    {"TimestampWithoutModifiedTime", field(0x5455, "\x02" + littleEndian(7, 4)), false, 0},
    {"NtfsWithoutTheTimesAttribute",
     field(0x000A,
           littleEndian(0, 4) + littleEndian(2, 2) + littleEndian(4, 2) + littleEndian(9, 4)),
     false, 0},
    {"NtfsTimesCut",
     field(0x000A, littleEndian(0, 4) + littleEndian(1, 2) + littleEndian(24, 2) +
                       littleEndian(fileTime, 8)),
     false, 0},
};

INSTANTIATE_TEST_SUITE_P(Fields, ZipFileParserUtcTime, testing::ValuesIn(timeCases),
                         [](const testing::TestParamInfo<TimeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
