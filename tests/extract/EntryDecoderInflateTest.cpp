// Deflated entries made here with zlib at several levels: very compressible data whose last input
// expands past the decoder's output piece, incompressible and plain text beside it, and streams
// that end before the entry's packed size does. Each is decoded both whole (libdeflate) and
// streamed (zlib), by the limit on what an entry may hold in memory, and damaged streams fail alike
// on either path.
#include "extract/EntryDecoder.h"
#include "tests/extract/ExtractTestSupport.h"
#include "tests/zip/TemporaryPath.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ExtractTesting;
using KAV::DecodeResult;
using KAV::DecodeStatus;
using KAV::EntryDecoder;
using ZipTesting::littleEndian;

constexpr std::size_t kibibyte = 1024;
constexpr std::size_t piece = EntryDecoder::pieceLength;

// Limits on an entry's bytes held whole: none (every entry streamed), one that some of the entries
// below pass and others do not, and the default that takes them all.
const std::size_t wholeEntryLimits[] = {0, 1024 * kibibyte, EntryDecoder::defaultWholeEntryLimit};

// Raw deflate data (no zlib header), as ZIP entries hold it.
std::string deflated(const std::string& data, int level) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string packed(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

std::uint32_t crcOf(const std::string& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

struct MadeEntry {
    std::string name;
    std::string data;
    // Bytes after the end of the deflate stream, counted in the entry's packed size.
    std::string trailing;
};

// An entry's deflate data as it stands in the archive, with the size and CRC-32 its records give.
struct PackedEntry {
    std::string name;
    std::string packed;
    std::uint64_t size;
    std::uint32_t crc32;
};

// An archive of those entries, written to `file`, with headers that agree.
void writePacked(const std::vector<PackedEntry>& entries, ZipTesting::TemporaryPath& file) {
    ZipTesting::ZipArchiveBuilder builder;
    std::vector<ZipTesting::CentralRecord> centrals;
    for (const PackedEntry& entry : entries) {
        ZipTesting::CentralRecord central(entry.name, 0, static_cast<std::uint32_t>(entry.size),
                                          static_cast<std::uint32_t>(entry.packed.size()));
        central.method = KAV::deflateMethod;
        central.crc32 = entry.crc32;
        central.localHeaderOffset = static_cast<std::uint32_t>(builder.bytes().size());
        builder.raw(littleEndian(KAV::localFileHeaderSignature, 4) + littleEndian(20, 2) +
                    littleEndian(0, 2) + littleEndian(KAV::deflateMethod, 2) +
                    littleEndian(central.time, 2) + littleEndian(central.date, 2) +
                    littleEndian(central.crc32, 4) + littleEndian(entry.packed.size(), 4) +
                    littleEndian(entry.size, 4) + littleEndian(entry.name.size(), 2) +
                    littleEndian(0, 2) + entry.name + entry.packed);
        centrals.push_back(central);
    }
    for (const auto& central : centrals) {
        builder.central(central);
    }
    builder.end();
    file.writeFile(builder.bytes());
}

// An archive of deflated entries at one level.
void writeArchive(const std::vector<MadeEntry>& entries, int level,
                  ZipTesting::TemporaryPath& file) {
    std::vector<PackedEntry> packed;
    for (const MadeEntry& entry : entries) {
        packed.push_back({entry.name, deflated(entry.data, level) + entry.trailing,
                          entry.data.size(), crcOf(entry.data)});
    }
    writePacked(packed, file);
}

// Decodes every entry of the archive, with one decoder for each limit, and compares it with what
// was packed.
void expectEachEntryWhole(const std::vector<MadeEntry>& made, int level) {
    ZipTesting::TemporaryPath file;
    writeArchive(made, level, file);
    std::vector<KAV::ExtractionEntry> entries = archiveEntries(file.wide());
    ASSERT_EQ(entries.size(), made.size());
    KAV::ArchiveFile archive;
    ASSERT_EQ(archive.open(file.wide().c_str()), KAV::ArchiveFile::OpenResult::opened);
    for (std::size_t limit : wholeEntryLimits) {
        EntryDecoder decoder(archive, KAV::defaultDictionaryLimit, limit);
        for (std::size_t index = 0; index < made.size(); ++index) {
            MemorySink sink;
            DecodeResult result = decoder.decode(entries[index].record, sink);
            EXPECT_TRUE(result.ok()) << made[index].name << " at level " << level << ", limit "
                                     << limit << ": " << testing::PrintToString(result.reason);
            EXPECT_TRUE(sink.bytes == made[index].data)
                << made[index].name << " at level " << level << ", limit " << limit << ": "
                << sink.bytes.size() << " bytes";
            EXPECT_LE(sink.longestPiece, piece);
        }
    }
}

std::string randomBytes(std::size_t length) {
    std::mt19937 generator(20);
    std::string bytes(length, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(generator());
    }
    return bytes;
}

std::string text(std::size_t length) {
    std::string lines;
    for (int line = 0; lines.size() < length; ++line) {
        lines += std::to_string(line) + " lorem ipsum dolor sit amet, consectetur adipiscing\n";
    }
    return lines.substr(0, length);
}

TEST(EntryDecoderInflate, GivesWholeEntriesWhoseLastInputExpandsPastTheOutputPiece) {
    for (int level : {1, 6, 9}) {
        std::vector<MadeEntry> made;
        // Zeros of a length around each multiple of the piece up to 2 MiB, and lengths that
        // failed in use; their packed bytes are one piece of input, inflated in many pieces.
        std::vector<std::size_t> lengths = {262304, 1900560};
        for (std::size_t multiple = piece; multiple <= 2048 * kibibyte; multiple += piece) {
            lengths.insert(lengths.end(), {multiple - 1, multiple, multiple + 1});
        }
        for (std::size_t length : lengths) {
            made.push_back({"zeros-" + std::to_string(length), std::string(length, '\0'), ""});
        }
        // Controls: data that inflates little more than its input, in pieces of either size.
        made.push_back({"random", randomBytes(3 * piece + 17), ""});
        made.push_back({"text", text(5 * piece + 3), ""});
        expectEachEntryWhole(made, level);
    }
}

TEST(EntryDecoderInflate, DecodesInfoZipsZerosAtEachLevel) {
    std::wstring path = extractFixture("infozip-compressible.zip");
    std::vector<KAV::ExtractionEntry> entries = archiveEntries(path);
    KAV::ArchiveFile archive;
    ASSERT_EQ(archive.open(path.c_str()), KAV::ArchiveFile::OpenResult::opened);
    EntryDecoder decoder(archive);
    std::size_t zeros = 0;
    for (const auto& entry : entries) {
        if (entry.record.folder) {
            continue;
        }
        MemorySink sink;
        DecodeResult result = decoder.decode(entry.record, sink);
        EXPECT_TRUE(result.ok()) << testing::PrintToString(entry.name) << ": "
                                 << testing::PrintToString(result.reason);
        EXPECT_EQ(sink.bytes.size(), entry.record.uncompressedSize);
        if (entry.name.find(L"/zeros-") != std::wstring::npos) {
            EXPECT_EQ(sink.bytes.find_first_not_of('\0'), std::string::npos);
            ++zeros;
        }
    }
    EXPECT_EQ(zeros, 9u);
}

TEST(EntryDecoderInflate, DecodesEntriesAtTheDefaultLimitAndOneBytePast) {
    // Zeros whose packed and unpacked bytes make the limit exactly, held whole, and one byte more,
    // streamed; made by CPython's zlib at level 9.
    struct Fixture {
        const char* name;
        std::uint64_t held;
    };
    const std::uint64_t limit = EntryDecoder::defaultWholeEntryLimit;
    for (const Fixture& fixture :
         {Fixture{"whole-limit-at.zip", limit}, Fixture{"whole-limit-past.zip", limit + 1}}) {
        std::wstring path = extractFixture(fixture.name);
        std::vector<KAV::ExtractionEntry> entries = archiveEntries(path);
        ASSERT_EQ(entries.size(), 1u) << fixture.name;
        const KAV::ZipEntry& entry = entries[0].record;
        EXPECT_EQ(entry.compressedSize + entry.uncompressedSize, fixture.held) << fixture.name;
        KAV::ArchiveFile archive;
        ASSERT_EQ(archive.open(path.c_str()), KAV::ArchiveFile::OpenResult::opened);
        EntryDecoder decoder(archive);
        MemorySink sink;
        DecodeResult result = decoder.decode(entry, sink);
        EXPECT_TRUE(result.ok()) << fixture.name << ": " << testing::PrintToString(result.reason);
        EXPECT_EQ(sink.bytes.size(), entry.uncompressedSize) << fixture.name;
        EXPECT_EQ(sink.bytes.find_first_not_of('\0'), std::string::npos) << fixture.name;
    }
}

TEST(EntryDecoderInflate, TakesBytesAfterTheEndOfTheStreamWithinThePackedSize) {
    // The peers take such an entry when its stream has ended and the CRC and size agree.
    for (int level : {1, 9}) {
        expectEachEntryWhole(
            {{"padded.txt", text(3000), std::string(7, '\0')},
             {"next.txt", text(40), ""},
             {"long-padding.bin", std::string(3 * piece, '\0'), randomBytes(piece + 5)},
             {"empty-padded", "", "\x01\x02"}},
            level);
    }
}

TEST(EntryDecoderInflate, StillRefusesAStreamThatEndsBeforeItsEnd) {
    // The packed size cuts the stream: its end never comes.
    ZipTesting::TemporaryPath file;
    writeArchive({{"whole.bin", std::string(5 * piece, '\0'), ""}}, 6, file);
    std::vector<KAV::ExtractionEntry> entries = archiveEntries(file.wide());
    ASSERT_EQ(entries.size(), 1u);
    KAV::ArchiveFile archive;
    ASSERT_EQ(archive.open(file.wide().c_str()), KAV::ArchiveFile::OpenResult::opened);
    KAV::ZipEntry cut = entries[0].record;
    // As a forward walk's entry, whose record is its local header: the stream is what is checked,
    // not the local header's packed size against the cut one.
    cut.fromCentralDirectory = false;
    for (std::size_t limit : wholeEntryLimits) {
        EntryDecoder decoder(archive, KAV::defaultDictionaryLimit, limit);
        for (std::uint64_t shorter : {1, 3}) {
            cut.compressedSize = entries[0].record.compressedSize - shorter;
            MemorySink sink;
            DecodeResult result = decoder.decode(cut, sink);
            EXPECT_EQ(result.status, DecodeStatus::cutShort) << shorter << ", limit " << limit;
            EXPECT_LE(sink.bytes.size(), 5 * piece);
        }
    }
}

// Damaged deflate data, of entries small enough to be decoded whole: each fails as it does when
// streamed, with zlib's reason, and never gives more than the directory's size.
TEST(EntryDecoderInflate, DamagedStreamsFailAlikeWholeAndStreamed) {
    const std::string data = text(3 * piece + 11);
    std::string flipped = deflated(data, 6);
    flipped[3] = static_cast<char>(flipped[3] ^ 0x5A);
    // A stored block whose length and its complement disagree.
    const std::string badStoredLength = std::string("\x01\x05\x00\x05\x00", 5) + "hello";
    struct Damage {
        const char* what;
        std::string packed;
        std::int64_t sizeChange;
        DecodeStatus status;
        const wchar_t* reason;
    };
    const Damage damages[] = {
        {"size one short", deflated(data, 6), -1, DecodeStatus::sizeMismatch, L"size mismatch"},
        {"size one over", deflated(data, 6), 1, DecodeStatus::sizeMismatch, L"size mismatch"},
        {"size halved", deflated(data, 6), -std::int64_t(data.size() / 2),
         DecodeStatus::sizeMismatch, L"size mismatch"},
        {"cut in the middle", deflated(data, 6).substr(0, 900), 0, DecodeStatus::cutShort,
         L"data cut short"},
        {"a bit flipped", flipped, 0, DecodeStatus::damagedData, nullptr},
        {"random bytes", randomBytes(2000), 0, DecodeStatus::damagedData, nullptr},
        {"a reserved block type", std::string("\x07\x00\x00", 3), 0, DecodeStatus::damagedData,
         L"damaged data (invalid block type)"},
        {"a stored length and its complement apart", badStoredLength, 0, DecodeStatus::damagedData,
         L"damaged data (invalid stored block lengths)"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        ZipTesting::TemporaryPath file;
        writePacked({{"damaged.txt", damage.packed,
                      static_cast<std::uint64_t>(std::int64_t(data.size()) + damage.sizeChange),
                      crcOf(data)}},
                    file);
        std::vector<KAV::ExtractionEntry> entries = archiveEntries(file.wide());
        ASSERT_EQ(entries.size(), 1u);
        const KAV::ZipEntry& entry = entries[0].record;
        KAV::ArchiveFile archive;
        ASSERT_EQ(archive.open(file.wide().c_str()), KAV::ArchiveFile::OpenResult::opened);
        std::vector<DecodeResult> results;
        for (std::size_t limit : wholeEntryLimits) {
            EntryDecoder decoder(archive, KAV::defaultDictionaryLimit, limit);
            MemorySink sink;
            results.push_back(decoder.decode(entry, sink));
            EXPECT_LE(sink.bytes.size(), entry.uncompressedSize) << "limit " << limit;
        }
        for (const DecodeResult& result : results) {
            EXPECT_EQ(result.status, damage.status);
            EXPECT_EQ(result.reason, results[0].reason);
            if (damage.reason != nullptr) {
                EXPECT_EQ(result.reason, damage.reason);
            }
        }
    }
}

// A size the records declare far beyond the data, up to ones that would wrap a sum of 64 bits into
// a small one: the entry is never held whole past the limit (the 32-bit build could not even try),
// so it streams and fails as a size mismatch, having given its real bytes.
TEST(EntryDecoderInflate, AHostileDeclaredSizeIsNeverHeldPastTheLimit) {
    const std::string data = text(5000);
    const std::string packed = deflated(data, 6);
    ZipTesting::TemporaryPath file;
    writePacked({{"huge.txt", packed, 0xFFFFFFFFu, crcOf(data)}}, file);
    std::vector<KAV::ExtractionEntry> entries = archiveEntries(file.wide());
    ASSERT_EQ(entries.size(), 1u);
    KAV::ArchiveFile archive;
    ASSERT_EQ(archive.open(file.wide().c_str()), KAV::ArchiveFile::OpenResult::opened);
    const std::uint64_t limit = EntryDecoder::defaultWholeEntryLimit;
    const std::uint64_t most = UINT64_MAX;
    KAV::ZipEntry entry = entries[0].record;
    // As a forward walk's entry, whose record is its local header: its declared size is believed.
    entry.fromCentralDirectory = false;
    for (std::uint64_t declared :
         {most - packed.size() + 1, most, most / 2 + 1, std::uint64_t{0xFFFFFFFFu},
          limit - packed.size() + 1, limit - packed.size()}) {
        // A decoder of its own, which holds nothing yet that a wrong size could write into.
        EntryDecoder decoder(archive);
        entry.uncompressedSize = declared;
        MemorySink sink;
        EXPECT_EQ(decoder.decode(entry, sink).status, DecodeStatus::sizeMismatch) << declared;
        EXPECT_TRUE(sink.bytes == data) << declared << ": " << sink.bytes.size() << " bytes";
    }
}

} // namespace
