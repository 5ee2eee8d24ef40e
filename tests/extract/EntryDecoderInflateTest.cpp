// Deflated entries made here with zlib at several levels: very compressible data whose last input
// expands past the decoder's output piece, incompressible and plain text beside it, and streams
// that end before the entry's packed size does.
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

// An archive of deflated entries at one level, written to `file`, with headers that agree.
void writeArchive(const std::vector<MadeEntry>& entries, int level,
                  ZipTesting::TemporaryPath& file) {
    ZipTesting::ZipArchiveBuilder builder;
    std::vector<ZipTesting::CentralRecord> centrals;
    for (const MadeEntry& entry : entries) {
        std::string packed = deflated(entry.data, level) + entry.trailing;
        ZipTesting::CentralRecord central(entry.name, 0,
                                          static_cast<std::uint32_t>(entry.data.size()),
                                          static_cast<std::uint32_t>(packed.size()));
        central.method = KAV::deflateMethod;
        central.crc32 = crcOf(entry.data);
        central.localHeaderOffset = static_cast<std::uint32_t>(builder.bytes().size());
        builder.raw(littleEndian(KAV::localFileHeaderSignature, 4) + littleEndian(20, 2) +
                    littleEndian(0, 2) + littleEndian(KAV::deflateMethod, 2) +
                    littleEndian(central.time, 2) + littleEndian(central.date, 2) +
                    littleEndian(central.crc32, 4) + littleEndian(packed.size(), 4) +
                    littleEndian(entry.data.size(), 4) + littleEndian(entry.name.size(), 2) +
                    littleEndian(0, 2) + entry.name + packed);
        centrals.push_back(central);
    }
    for (const auto& central : centrals) {
        builder.central(central);
    }
    builder.end();
    file.writeFile(builder.bytes());
}

// Decodes every entry of the archive and compares it with what was packed.
void expectEachEntryWhole(const std::vector<MadeEntry>& made, int level) {
    ZipTesting::TemporaryPath file;
    writeArchive(made, level, file);
    std::vector<KAV::ExtractionEntry> entries = archiveEntries(file.wide());
    ASSERT_EQ(entries.size(), made.size());
    KAV::ArchiveFile archive;
    ASSERT_EQ(archive.open(file.wide().c_str()), KAV::ArchiveFile::OpenResult::opened);
    EntryDecoder decoder(archive);
    for (std::size_t index = 0; index < made.size(); ++index) {
        MemorySink sink;
        DecodeResult result = decoder.decode(entries[index].record, sink);
        EXPECT_TRUE(result.ok()) << made[index].name << " at level " << level << ": "
                                 << testing::PrintToString(result.reason);
        EXPECT_TRUE(sink.bytes == made[index].data)
            << made[index].name << " at level " << level << ": " << sink.bytes.size() << " bytes";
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
    EntryDecoder decoder(archive);
    KAV::ZipEntry cut = entries[0].record;
    // As a forward walk's entry, whose record is its local header: the stream is what is checked,
    // not the local header's packed size against the cut one.
    cut.fromCentralDirectory = false;
    for (std::uint64_t shorter : {1, 3}) {
        cut.compressedSize = entries[0].record.compressedSize - shorter;
        MemorySink sink;
        DecodeResult result = decoder.decode(cut, sink);
        EXPECT_EQ(result.status, DecodeStatus::cutShort) << shorter;
        EXPECT_LE(sink.bytes.size(), 5 * piece);
    }
}

} // namespace
