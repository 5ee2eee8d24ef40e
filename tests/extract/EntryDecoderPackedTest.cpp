// PPMd and Deflate64 entries as 7-Zip writes them, with its options of order, memory and level; a
// hand-made Deflate64 stream of the codes 7-Zip leaves out; each method's damaged data, headers
// and ends; and a PPMd model larger than the limit.
#include "extract/DictionaryLimit.h"
#include "extract/EntryDecoder.h"
#include "tests/extract/ExtractTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace ExtractTesting;
using KAV::DecodeResult;
using KAV::DecodeStatus;
using KAV::EntryDecoder;

// One tree (mixed text and binary, sizes about 64 KiB, zeros, words that fill a model of 1 MB,
// blocks repeated 50,000 and 34,000 bytes apart, an empty file), packed by 7-Zip each way.
const char* const packedFixtures[] = {
    "methods-7z-ppmd-order2-mem1.zip", "methods-7z-ppmd-order16-mem1.zip",
    "methods-7z-ppmd-mx9.zip", "methods-7z-deflate64-mx9.zip", "methods-7z-deflate64-mx1.zip"};

TEST(EntryDecoderPacked, DecodesEachFileTheSameFromEveryWay7ZipPackedIt) {
    std::map<std::wstring, std::string> first;
    for (const char* name : packedFixtures) {
        OpenArchive archive(extractFixture(name));
        archive.decodeEachFile(
            name, [&](const KAV::ExtractionEntry& entry, const MemorySink& sink) {
                EXPECT_LE(sink.longestPiece, EntryDecoder::pieceLength);
                const std::string& known = first.emplace(entry.name, sink.bytes).first->second;
                EXPECT_EQ(sink.bytes, known) << name << " " << testing::PrintToString(entry.name);
            });
        EXPECT_EQ(archive.entries.size(), 8u) << name;
    }
    EXPECT_EQ(first[L"zeros.bin"], std::string(3 * 65536, '\0'));
    EXPECT_EQ(first[L"sizes/65535.txt"], first[L"sizes/65536.txt"].substr(0, 65535));
    EXPECT_EQ(first[L"sizes/65537.bin"].size(), 65537u);
    EXPECT_EQ(first[L"far.bin"].substr(0, 50000), first[L"far.bin"].substr(50000, 50000));
    EXPECT_TRUE(first[L"empty.txt"].empty());
}

TEST(EntryDecoderPacked, DecodesDeflate64sLongestLengthAndFarthestDistances) {
    // A stored block of 60,000 bytes, then matches by length code 285 (16 extra bits, up to
    // 65,538) and 284, at distances by codes 30 and 31 (14 extra bits) and 0, and one literal.
    struct Copy {
        std::size_t length;
        std::size_t distance;
    };
    const Copy copies[] = {{1000, 50000}, {300, 40000}, {0, 0},
                           {65538, 1},    {258, 60000}, {3, 32769}};
    OpenArchive archive(extractFixture("methods-hand-deflate64.zip"));
    MemorySink sink;
    DecodeResult result = archive.decode(archive.entry(L"codes.bin"), sink);
    ASSERT_TRUE(result.ok()) << testing::PrintToString(result.reason);
    ASSERT_GE(sink.bytes.size(), 60000u);
    std::string expected = sink.bytes.substr(0, 60000);
    for (const Copy& copy : copies) {
        if (copy.length == 0) {
            expected += 'x';
        }
        for (std::size_t index = 0; index < copy.length; ++index) {
            expected += expected[expected.size() - copy.distance];
        }
    }
    EXPECT_EQ(sink.bytes.size(), 127100u);
    EXPECT_TRUE(sink.bytes == expected);
}

TEST(EntryDecoderPacked, GivesTheReasonForDamagedDataHeadersAndEnds) {
    OpenArchive archive(extractFixture("methods-damaged-7z.zip"));
    struct Damage {
        const wchar_t* name;
        DecodeStatus status;
        const wchar_t* reason;
    };
    const Damage damages[] = {
        {L"ppmd-flipped.bin", DecodeStatus::damagedData, L"damaged data (PPMd data error)"},
        {L"ppmd-cut.bin", DecodeStatus::cutShort, L"data cut short"},
        // The entry's size ends one byte before the end mark.
        {L"ppmd-no-end-mark.bin", DecodeStatus::damagedData, L"damaged data (no PPMd end mark)"},
        {L"ppmd-order-1.bin", DecodeStatus::damagedData, L"damaged data (bad PPMd header)"},
        {L"ppmd-restore-3.bin", DecodeStatus::damagedData, L"damaged data (bad PPMd header)"},
        {L"ppmd-freeze.bin", DecodeStatus::unsupported,
         L"PPMd's freezing restore method is not supported"},
        {L"deflate64-flipped.bin", DecodeStatus::damagedData,
         L"damaged data (Deflate64 data error)"},
        {L"deflate64-cut.bin", DecodeStatus::cutShort, L"data cut short"},
        // The stream goes on one byte past the entry's size.
        {L"deflate64-longer.bin", DecodeStatus::sizeMismatch, L"size mismatch"},
    };
    for (const Damage& damage : damages) {
        MemorySink sink;
        DecodeResult result = archive.decode(archive.entry(damage.name), sink);
        EXPECT_EQ(result.status, damage.status) << testing::PrintToString(damage.name);
        EXPECT_EQ(result.reason, damage.reason);
    }
    EXPECT_EQ(archive.entries.size(), std::size(damages));
}

TEST(EntryDecoderPacked, RefusesAPpmdModelLargerThanTheLimitWithTheMemoryItNeeds) {
    // 7-Zip's level 9 gives these files a model of 8 MB; the header's largest, 256 MB, is the
    // 32-bit build's limit itself, so only a lower limit refuses one.
    OpenArchive archive(extractFixture("methods-7z-ppmd-mx9.zip"));
    EntryDecoder limited(archive.file, 4 * KAV::megabyte);
    MemorySink sink;
    DecodeResult refused = limited.decode(archive.entry(L"words.txt"), sink);
    EXPECT_EQ(refused.status, DecodeStatus::unsupported);
    EXPECT_EQ(refused.reason, L"needs 8 MB of memory");
    EXPECT_TRUE(sink.bytes.empty());
    EXPECT_TRUE(archive.decode(archive.entry(L"words.txt"), sink).ok());
}

} // namespace
