#include "tests/zip/ScanRun.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

using ZipTesting::CentralRecord;
using ZipTesting::littleEndian;
using ZipTesting::ScanRun;
using ZipTesting::zip64Extra;
using ZipTesting::ZipArchiveBuilder;

constexpr std::uint32_t allOnes = KAV::zip64SizeMarker;
constexpr std::uint64_t overFourGibibytes = 4500000000u;
constexpr std::uint64_t packedOverFourGibibytes = 4400000000u;
constexpr std::uint64_t localHeaderOffset = 0x123456789u;
// Eight bytes that read as a huge size if a reader strays past the extra field into them.
const std::string strayBytes = littleEndian(0x0102030405060708u, 8);

struct Zip64Case {
    const char* name;
    std::uint32_t uncompressedField;
    std::uint32_t compressedField;
    std::string extra;
    std::uint64_t uncompressedSize;
    std::uint64_t compressedSize;
    // A stored extra-field length other than the bytes of `extra`.
    std::optional<std::uint16_t> extraLength = std::nullopt;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const Zip64Case& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserZip64 : public testing::TestWithParam<Zip64Case> {};

// The central header's sizes reach the hook, 64-bit where the ZIP64 extra field gives them. The
// comment after the extra field holds bytes a stray read would take for a size.
TEST_P(ZipFileParserZip64, HookGetsTheSizes) {
    const Zip64Case& example = GetParam();
    CentralRecord record{"a1", 0, example.uncompressedField, example.compressedField};
    record.extra = example.extra;
    record.extraLength = example.extraLength;
    record.comment = strayBytes;
    ScanRun run(ZipArchiveBuilder().local({"a1"}).central(record).end().bytes());
    ASSERT_TRUE(run.runToEnd());
    ASSERT_FALSE(run.report().entries.empty());
    EXPECT_EQ(run.report().entries[0].uncompressedSize, example.uncompressedSize);
    EXPECT_EQ(run.report().entries[0].compressedSize, example.compressedSize);
}

const Zip64Case zip64Cases[] = {
    // Info-ZIP, for an entry over 4 GiB that packs small.
    {"UncompressedSizeOnly", allOnes, 4400000, zip64Extra({overFourGibibytes}), overFourGibibytes,
     4400000},
    {"BothSizes", allOnes, allOnes, zip64Extra({overFourGibibytes, packedOverFourGibibytes}),
     overFourGibibytes, packedOverFourGibibytes},
    {"CompressedSizeOnlyComesFirst", 10, allOnes, zip64Extra({packedOverFourGibibytes}), 10,
     packedOverFourGibibytes},
    // Go's writer, among others, does this for small entries too.
    {"SmallSizesInTheExtraField", allOnes, allOnes, zip64Extra({10, 7}), 10, 7},
    {"OffsetAndDiskAfterTheSizes", allOnes, allOnes,
     zip64Extra({overFourGibibytes, 4400000, localHeaderOffset}) + littleEndian(0, 4),
     overFourGibibytes, 4400000},
    {"FieldsBelowAllOnesStandAsTheyAre", 100, 50, zip64Extra({999, 888}), 100, 50},
    {"AfterAnotherExtraField", allOnes, 4400000,
     littleEndian(0x5455, 2) + littleEndian(5, 2) +
         "\x01"
         "abcd" +
         zip64Extra({overFourGibibytes}),
     overFourGibibytes, 4400000},
    {"NoExtraFieldKeepsAllOnes", allOnes, allOnes, "", allOnes, allOnes},
    {"OtherExtraFieldKeepsAllOnes", allOnes, allOnes,
     littleEndian(0x000A, 2) + littleEndian(8, 2) + littleEndian(overFourGibibytes, 8), allOnes,
     allOnes},
    {"ShortZip64FieldGivesWhatItHolds", allOnes, allOnes, zip64Extra({overFourGibibytes}),
     overFourGibibytes, allOnes},
    {"ValueCutByTheFieldSizeIsNotRead", allOnes, allOnes,
     littleEndian(KAV::zip64ExtraFieldId, 2) + littleEndian(6, 2) +
         littleEndian(overFourGibibytes, 8),
     allOnes, allOnes},
    {"FieldReachingPastTheExtraFieldIsNotRead", allOnes, allOnes,
     littleEndian(KAV::zip64ExtraFieldId, 2) + littleEndian(16, 2) +
         littleEndian(overFourGibibytes, 8),
     allOnes, allOnes},
    {"ExtraFieldLengthCutsTheValue", allOnes, allOnes, zip64Extra({overFourGibibytes}), allOnes,
     allOnes, 10},
};

INSTANTIATE_TEST_SUITE_P(CentralSizes, ZipFileParserZip64, testing::ValuesIn(zip64Cases),
                         [](const testing::TestParamInfo<Zip64Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
