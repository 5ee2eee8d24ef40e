// Entries of real archives decoded into memory: their bytes, the checks at the end, damaged data,
// passwords and the methods that are refused.
#include "extract/EntryDecoder.h"
#include "tests/extract/ExtractTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace ExtractTesting;
using KAV::DecodeResult;
using KAV::DecodeStatus;
using KAV::EntryDecoder;
using KAV::ExtractionEntry;

const std::string helloText = "hello world\n";

// Builds the expected contents of the repetitive fixture entries; a count of zero gives an empty
// string.
std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int index = 0; index < count; ++index) {
        result += text;
    }
    return result;
}

TEST(EntryDecoder, DecodesTheFilesOfArchivesFromEachTool) {
    const std::string longText = repeated("lorem ipsum ", 200) + "\n";
    for (const char* name : {"infozip-plain.zip", "infozip-streamed.zip", "7z-deflate.zip",
                             "bsdtar.zip", "bsdtar-streamed.zip", "python-streamed.zip",
                             "jar-manifest.jar", "infozip-stdin-unaligned.zip",
                             "infozip-descriptors.zip", "infozip-stdin-streamed.zip"}) {
        OpenArchive archive(archiveFixture(name));
        ASSERT_FALSE(archive.entries.empty()) << name;
        archive.decodeEachFile(name, [&](const ExtractionEntry& entry, const MemorySink& sink) {
            EXPECT_EQ(sink.bytes.size(), entry.record.uncompressedSize);
            if (entry.name == L"a.txt") {
                EXPECT_EQ(sink.bytes, helloText) << name;
            } else if (entry.name == L"docs/long.txt") {
                EXPECT_EQ(sink.bytes, longText) << name;
            }
        });
    }
}

// Covers a deflated and a stored entry, since both ways of reading have to respect the piece
// limit.
TEST(EntryDecoder, HandsTheSinkPiecesOfAtMostTheFixedLength) {
    OpenArchive archive(extractFixture("pieces.zip"));
    for (const wchar_t* name : {L"deflated.bin", L"stored.bin"}) {
        MemorySink sink;
        ASSERT_TRUE(archive.decode(archive.entry(name), sink).ok());
        // More than two pieces proves that the entry is longer than the limit, so the next check
        // means something.
        EXPECT_GT(sink.pieces, 2u);
        EXPECT_LE(sink.longestPiece, EntryDecoder::pieceLength);
        // rfind with position 0 can match only at the very start, which makes this a prefix check.
        EXPECT_EQ(sink.bytes.rfind("00000000 pieces of a larger entry\n00000001 pieces", 0), 0u);
    }
}

// A small entry's records and data are read at once, with room for an extra field of some length;
// a longer one is read from the file all the same.
TEST(EntryDecoder, DecodesSmallEntriesWhateverTheirLocalExtraField) {
    OpenArchive archive(extractFixture("long-extra.zip"));
    for (const std::string name : {"short-extra.txt", "long-extra.txt"}) {
        MemorySink sink;
        const std::wstring wideName(name.begin(), name.end());
        DecodeResult result = archive.decode(archive.entry(wideName.c_str()), sink);
        EXPECT_TRUE(result.ok()) << name << ": " << testing::PrintToString(result.reason);
        EXPECT_EQ(sink.bytes, repeated(name + " holds this line\n", 20));
    }
}

// One decoder handles all the entries in turn. "good.txt" comes first and again last, so a failure
// that left state behind in the decoder would show up in the final decode.
TEST(EntryDecoder, GivesTheReasonForEachDamagedEntryAndGoesOn) {
    OpenArchive archive(extractFixture("damaged.zip"));
    struct Damage {
        const wchar_t* name;
        DecodeStatus status;
        const wchar_t* reason;
    };
    for (const Damage& damage : {Damage{L"good.txt", DecodeStatus::ok, L""},
                                 Damage{L"flipped.txt", DecodeStatus::damagedData,
                                        L"damaged data (invalid bit length repeat)"},
                                 Damage{L"bad-crc.txt", DecodeStatus::crcMismatch, L"CRC mismatch"},
                                 Damage{L"cut.txt", DecodeStatus::cutShort, L"data cut short"},
                                 Damage{L"good.txt", DecodeStatus::ok, L""}}) {
        MemorySink sink;
        DecodeResult result = archive.decode(archive.entry(damage.name), sink);
        EXPECT_EQ(result.status, damage.status) << testing::PrintToString(damage.name);
        EXPECT_EQ(result.reason, damage.reason);
    }
}

TEST(EntryDecoder, ChecksBothSizesAndStopsAtTheSizeTheDirectoryGives) {
    // An entry with a recorded size changed, what its decode says, and whether a stored entry's
    // check comes before any byte is written.
    struct Case {
        const wchar_t* name;
        std::int64_t sizeChange;
        std::int64_t packedChange;
        DecodeStatus status;
        bool nothingWritten;
    };
    const Case cases[] = {
        {L"deflated.bin", -70000, 0, DecodeStatus::sizeMismatch, false},
        {L"deflated.bin", 1, 0, DecodeStatus::sizeMismatch, false},
        {L"deflated.bin", 0, -100, DecodeStatus::cutShort, false},
        // The stream ends before the packed size, whose last bytes are the next local header's.
        {L"first.txt", 0, 10, DecodeStatus::ok, false},
        {L"stored.bin", -1, 0, DecodeStatus::sizeMismatch, true},
    };
    OpenArchive archive(extractFixture("pieces.zip"));
    for (const Case& example : cases) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(example.name) << " size " << example.sizeChange
                     << " packed " << example.packedChange);
        KAV::ZipEntry changed = archive.entry(example.name);
        changed.uncompressedSize += example.sizeChange;
        changed.compressedSize += example.packedChange;
        // As a forward walk's entry, whose record is its local header: the data itself is checked,
        // not the local header's sizes against the changed ones.
        changed.fromCentralDirectory = false;
        MemorySink sink;
        EXPECT_EQ(archive.decode(changed, sink).status, example.status);
        EXPECT_LE(sink.bytes.size(), changed.uncompressedSize);
        if (example.nothingWritten) {
            EXPECT_TRUE(sink.bytes.empty());
        }
    }
}

// Hand-made: one sound entry, hello.txt, whose local header or data descriptor says otherwise
// than the directory in one field.
TEST(EntryDecoder, ReportsALocalHeaderOrDescriptorThatDisagreesWithTheDirectory) {
    struct Case {
        const char* archive;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"mismatch-name.zip", L"the local header's name differs from the directory's"},
        {"mismatch-method.zip", L"the local header's method differs from the directory's"},
        {"mismatch-crc.zip", L"the local header's CRC differs from the directory's"},
        {"mismatch-packed-size.zip", L"the local header's packed size differs from the directory's"},
        {"mismatch-size.zip", L"the local header's size differs from the directory's"},
        {"mismatch-descriptor-crc.zip", L"the data descriptor's CRC differs from the directory's"},
        {"mismatch-descriptor-sizes.zip", L"the data descriptor's sizes differ from the directory's"},
    };
    for (const Case& example : cases) {
        OpenArchive archive(extractFixture(example.archive));
        MemorySink sink;
        DecodeResult result = archive.decode(archive.entry(L"hello.txt"), sink);
        EXPECT_EQ(result.status, DecodeStatus::recordMismatch) << example.archive;
        EXPECT_EQ(result.reason, example.reason) << example.archive;
        EXPECT_TRUE(sink.bytes.empty()) << example.archive;
    }
}

TEST(EntryDecoder, RefusesAnOffsetWithoutALocalHeader) {
    OpenArchive archive(extractFixture("pieces.zip"));
    KAV::ZipEntry moved = archive.entry(L"deflated.bin");
    // One byte past the true offset the header signature no longer lines up, though there is
    // plenty left to read.
    moved.localHeaderOffset += 1;
    MemorySink sink;
    EXPECT_EQ(archive.decode(moved, sink).status, DecodeStatus::noLocalHeader);
    // Only four bytes remain from here, less than the 30-byte fixed part of a local header, so the
    // result is cut short rather than a missing header.
    moved.localHeaderOffset = archive.file.length() - 4;
    EXPECT_EQ(archive.decode(moved, sink).status, DecodeStatus::cutShort);
}

// The flag is already set when decoding starts, so the decoder has to look at it before handing
// over the first piece.
TEST(EntryDecoder, StopsWhenCancelled) {
    OpenArchive archive(extractFixture("pieces.zip"));
    std::atomic<bool> cancel{true};
    MemorySink sink;
    EXPECT_EQ(archive.decoder.decode(archive.entry(L"deflated.bin"), sink, nullptr, &cancel).status,
              DecodeStatus::cancelled);
    EXPECT_TRUE(sink.bytes.empty());
}

const char* const encryptedFixtures[] = {"infozip-encrypted-deflated.zip",
                                         "infozip-encrypted-stored.zip", "7z-zipcrypto.zip"};

TEST(EntryDecoder, DecryptsWithTheRightPassword) {
    const std::string right = fixturePassword;
    for (const char* name : encryptedFixtures) {
        OpenArchive archive(extractFixture(name));
        MemorySink sink;
        DecodeResult result = archive.decode(archive.entry(L"a.txt"), sink, &right);
        EXPECT_TRUE(result.ok()) << name << ": " << testing::PrintToString(result.reason);
        EXPECT_EQ(sink.bytes, helloText) << name;
        // An entry without contents must also succeed when a password is supplied.
        MemorySink empty;
        EXPECT_TRUE(archive.decode(archive.entry(L"empty.txt"), empty, &right).ok()) << name;
    }
    // Written from standard input: the CRC follows in a descriptor, the check byte is the time's.
    OpenArchive streamed(extractFixture("infozip-encrypted-streamed.zip"));
    MemorySink sink;
    // Guards the access to entries[0] below.
    ASSERT_EQ(streamed.entries.size(), 1u);
    EXPECT_TRUE(streamed.decode(streamed.entries[0].record, sink, &right).ok());
    EXPECT_EQ(sink.bytes, repeated("lorem ipsum dolor sit amet ", 400));
}

// WinZip's AES at each strength: 7-Zip's (AE-2, CRC 0) with Deflate over the tree and stored, BZip2
// and LZMA entries added to it; bsdtar's (AE-1, with the CRC) deflated and stored.
const char* const aesFixtures[] = {"aes-7z-aes128.zip", "aes-7z-aes192.zip", "aes-7z-aes256.zip",
                                   "aes-bsdtar-aes256.zip", "aes-bsdtar-aes128-stored.zip"};

TEST(EntryDecoder, TellsAWrongPasswordByTheCheckByteOrTheAesVerifier) {
    const std::string wrong = "not-the-password";
    std::vector<const char*> names(std::begin(encryptedFixtures), std::end(encryptedFixtures));
    names.insert(names.end(), std::begin(aesFixtures), std::end(aesFixtures));
    for (const char* name : names) {
        OpenArchive archive(extractFixture(name));
        MemorySink sink;
        DecodeResult result = archive.decode(archive.entry(L"a.txt"), sink, &wrong);
        EXPECT_EQ(result.status, DecodeStatus::wrongPassword) << name;
        EXPECT_EQ(result.reason, L"wrong password");
        EXPECT_TRUE(sink.bytes.empty());
        EXPECT_EQ(archive.decode(archive.entry(L"a.txt"), sink).status,
                  DecodeStatus::passwordNeeded);
    }
}

// Once the check byte has passed, only the decoded data can reveal the problem, and it cannot say
// whether the password or the archive is at fault. The status therefore names both.
TEST(EntryDecoder, BlamesPasswordOrDataWhenAWrongPasswordPassesTheCheckByte) {
    for (const char* name : {"infozip-encrypted-deflated.zip", "infozip-encrypted-stored.zip"}) {
        OpenArchive archive(extractFixture(name));
        const KAV::ZipEntry& entry = archive.entry(L"docs/long.txt");
        // About one wrong password in 256 passes the check byte; the first found is used.
        DecodeResult result;
        // With odds of about 1 in 256, 20000 attempts are practically certain to find one. If none
        // passed, result would still say wrongPassword and the check after the loop would fail.
        for (int candidate = 0; candidate < 20000; ++candidate) {
            std::string password = "wrong-" + std::to_string(candidate);
            MemorySink sink;
            result = archive.decode(entry, sink, &password);
            if (result.status != DecodeStatus::wrongPassword) {
                break;
            }
        }
        EXPECT_EQ(result.status, DecodeStatus::wrongPasswordOrDamaged) << name;
        EXPECT_EQ(result.reason, L"wrong password or damaged data");
    }
}

TEST(EntryDecoder, RefusesOtherMethodsByName) {
    struct Refusal {
        const std::wstring archive;
        const wchar_t* entry;
        const wchar_t* reason;
    };
    for (const Refusal& refusal : {Refusal{extractFixture("refused-implode.zip"), L"imploded.bin",
                                           L"Implode is not supported"}}) {
        OpenArchive archive(refusal.archive);
        MemorySink sink;
        DecodeResult result = archive.decode(archive.entry(refusal.entry), sink);
        EXPECT_EQ(result.status, DecodeStatus::unsupported)
            << testing::PrintToString(refusal.archive);
        EXPECT_EQ(result.reason, refusal.reason);
        // The other entries of the archive still decode.
        EXPECT_TRUE(archive.decode(archive.entry(L"a.txt"), sink).ok());
    }
    struct Method {
        std::uint16_t number;
        const wchar_t* reason;
    };
    for (const Method& method :
         {Method{1, L"Shrink is not supported"}, Method{6, L"Implode is not supported"},
          Method{97, L"WavPack is not supported"}, Method{77, L"Method 77 is not supported"}}) {
        KAV::ZipEntry entry;
        entry.method = method.number;
        EXPECT_EQ(EntryDecoder::unsupportedReason(entry), method.reason);
        // Under AES, the method its 0x9901 field names.
        entry.method = KAV::aesMethod;
        entry.flags = KAV::encryptedFlag;
        entry.aesStrength = KAV::AesStrength::aes256;
        entry.aesMethod = method.number;
        EXPECT_EQ(EntryDecoder::unsupportedReason(entry), method.reason);
    }
    // The AES method number without its field, or on an entry not marked encrypted.
    KAV::ZipEntry aes;
    aes.method = KAV::aesMethod;
    aes.flags = KAV::encryptedFlag;
    EXPECT_EQ(EntryDecoder::unsupportedReason(aes),
              L"AES encryption without its 0x9901 field is not supported");
    aes.aesStrength = KAV::AesStrength::aes128;
    aes.flags = 0;
    EXPECT_EQ(EntryDecoder::unsupportedReason(aes),
              L"AES encryption without its 0x9901 field is not supported");
}

const std::string loremText = repeated("lorem ipsum dolor sit amet ", 400);

// The archives of one tree (a.txt, docs/long.txt, empty.txt, docs/mixed.bin) that each tool wrote
// with each method beyond Deflate.
const char* const methodFixtures[] = {
    "methods-7z-bzip2.zip",      "methods-7z-lzma.zip",       "methods-7z-lzma-no-end-marker.zip",
    "methods-7z-xz.zip",         "methods-infozip-bzip2.zip", "methods-python-bzip2.zip",
    "methods-python-lzma.zip",   "methods-zstd.zip",          "methods-7z-ppmd.zip",
    "methods-7z-ppmd-small.zip", "methods-7z-deflate64.zip",  "methods-7z-deflate64-small.zip"};

TEST(EntryDecoder, DecodesEachMethodAsEachToolWroteIt) {
    std::string mixed;
    for (const char* name : methodFixtures) {
        OpenArchive archive(extractFixture(name));
        archive.decodeEachFile(name, [&](const ExtractionEntry& entry, const MemorySink& sink) {
            EXPECT_LE(sink.longestPiece, EntryDecoder::pieceLength);
            if (entry.name == L"a.txt") {
                EXPECT_EQ(sink.bytes, helloText) << name;
            } else if (entry.name == L"docs/long.txt" || entry.name == L"older-number.txt") {
                EXPECT_EQ(sink.bytes, loremText) << name;
            } else if (entry.name == L"docs/mixed.bin") {
                // More than four pieces, the same from every archive.
                EXPECT_GT(sink.pieces, 4u) << name;
                if (mixed.empty()) {
                    mixed = sink.bytes;
                }
                EXPECT_EQ(sink.bytes, mixed) << name;
            }
        });
    }
}

TEST(EntryDecoder, GivesEachMethodsReasonForItsDamagedData) {
    OpenArchive archive(extractFixture("methods-damaged.zip"));
    struct Damage {
        const wchar_t* name;
        const wchar_t* reason;
    };
    for (const Damage& damage :
         {Damage{L"bzip2.bin", L"damaged data (BZip2 data error)"},
          Damage{L"lzma.bin", L"damaged data (LZMA data error)"},
          Damage{L"xz.bin", L"damaged data (XZ data error)"},
          Damage{L"zstd.bin", L"damaged data (Restored data doesn't match checksum)"}}) {
        MemorySink sink;
        DecodeResult result = archive.decode(archive.entry(damage.name), sink);
        EXPECT_EQ(result.status, DecodeStatus::damagedData) << testing::PrintToString(damage.name);
        EXPECT_EQ(result.reason, damage.reason);
    }
}

TEST(EntryDecoder, TellsEachMethodCutShortAndLeavesBytesAfterItsStream) {
    // The packed size changed: what is left of the stream, or the stream and the next local
    // header's first bytes, which are left unread.
    struct Case {
        std::int64_t packedChange;
        DecodeStatus status;
    };
    for (const char* name :
         {"methods-7z-bzip2.zip", "methods-7z-lzma.zip", "methods-7z-lzma-no-end-marker.zip",
          "methods-7z-xz.zip", "methods-zstd.zip", "methods-7z-ppmd.zip",
          "methods-7z-deflate64.zip"}) {
        OpenArchive archive(extractFixture(name));
        for (const Case& example :
             {Case{-200, DecodeStatus::cutShort}, Case{2, DecodeStatus::ok}}) {
            KAV::ZipEntry changed = archive.entry(L"docs/mixed.bin");
            changed.compressedSize += example.packedChange;
            // As a forward walk's entry: the data is checked, not the local header's size.
            changed.fromCentralDirectory = false;
            MemorySink sink;
            EXPECT_EQ(archive.decode(changed, sink).status, example.status)
                << name << " packed " << example.packedChange;
        }
    }
}

TEST(EntryDecoder, RefusesADictionaryLargerThanTheLimitWithTheMemoryItNeeds) {
    // LZMA, XZ and Zstandard entries whose headers ask for 1.5 GiB, over data of 10 KB.
    OpenArchive archive(extractFixture("methods-large-dictionary.zip"));
    KAV::EntryDecoder limited(archive.file, 256 * KAV::megabyte);
    for (const auto& entry : archive.entries) {
        SCOPED_TRACE(testing::PrintToString(entry.name));
        MemorySink sink;
        DecodeResult refused = limited.decode(entry.record, sink);
        EXPECT_EQ(refused.status, DecodeStatus::unsupported);
        EXPECT_EQ(refused.reason, L"needs 1,536 MB of memory");
        EXPECT_TRUE(sink.bytes.empty());
        // The 32-bit build holds to 256 MB; a 64-bit one has the room.
        MemorySink whole;
        DecodeResult result = archive.decode(entry.record, whole);
        if (sizeof(void*) == 4) {
            EXPECT_EQ(result.reason, L"needs 1,536 MB of memory");
        } else {
            EXPECT_TRUE(result.ok()) << testing::PrintToString(result.reason);
            EXPECT_EQ(whole.bytes, loremText);
        }
    }
    EXPECT_EQ(archive.entries.size(), 3u);
}

TEST(EntryDecoder, DecryptsAesAsEachToolWroteIt) {
    const std::string right = fixturePassword;
    std::string mixed;
    for (const char* name : aesFixtures) {
        OpenArchive archive(extractFixture(name));
        std::size_t files = 0;
        archive.decodeEachFile(
            name,
            [&](const ExtractionEntry& entry, const MemorySink& sink) {
                ++files;
                EXPECT_EQ(sink.bytes.size(), entry.record.uncompressedSize) << name;
                if (entry.name == L"a.txt") {
                    EXPECT_EQ(sink.bytes, helloText) << name;
                } else if (entry.name.size() > 8 &&
                           entry.name.compare(entry.name.size() - 8, 8, L"long.txt") == 0) {
                    EXPECT_EQ(sink.bytes, loremText) << name;
                } else if (entry.name == L"short.txt") {
                    EXPECT_EQ(sink.bytes, loremText.substr(0, 2000)) << name;
                } else if (entry.name == L"docs/mixed.bin") {
                    EXPECT_GT(sink.pieces, 4u) << name;
                    if (mixed.empty()) {
                        mixed = sink.bytes;
                    }
                    EXPECT_EQ(sink.bytes, mixed) << name;
                }
            },
            &right);
        EXPECT_GE(files, 2u) << name;
    }
}

// One wrong password in 65,536 passes the 2-byte verifier: the fixture's was found for its salt.
TEST(EntryDecoder, BlamesPasswordOrDataWhenAWrongPasswordPassesTheAesVerifier) {
    std::string collision = readFile(extractFixture("aes-verifier-collision.txt"));
    collision.erase(collision.find_last_not_of("\r\n") + 1);
    ASSERT_NE(collision, fixturePassword);
    OpenArchive archive(extractFixture("aes-verifier-collision.zip"));
    MemorySink sink;
    DecodeResult result = archive.decode(archive.entry(L"docs/long.txt"), sink, &collision);
    EXPECT_EQ(result.status, DecodeStatus::wrongPasswordOrDamaged);
    EXPECT_EQ(result.reason, L"wrong password or damaged data");
    const std::string right = fixturePassword;
    MemorySink whole;
    EXPECT_TRUE(archive.decode(archive.entry(L"docs/long.txt"), whole, &right).ok());
    EXPECT_EQ(whole.bytes, loremText);
}

// 7-Zip's stored AE-2 entries have no CRC: a byte flipped in the data or in the code after it is
// found by the authentication code alone.
TEST(EntryDecoder, ChecksTheAesAuthenticationCodeOverTheWholeData) {
    const std::string right = fixturePassword;
    OpenArchive archive(extractFixture("aes-damaged.zip"));
    struct Damage {
        const wchar_t* name;
        DecodeStatus status;
    };
    for (const Damage& damage :
         {Damage{L"good.txt", DecodeStatus::ok},
          Damage{L"flipped-data.txt", DecodeStatus::wrongPasswordOrDamaged},
          Damage{L"flipped-code.txt", DecodeStatus::wrongPasswordOrDamaged}}) {
        MemorySink sink;
        DecodeResult result = archive.decode(archive.entry(damage.name), sink, &right);
        EXPECT_EQ(result.status, damage.status) << testing::PrintToString(damage.name);
        if (!result.ok()) {
            EXPECT_EQ(result.reason, L"wrong password or damaged data");
        }
    }
    // The code covers bytes after the method's stream too: one more byte of the packed size
    // takes the code's first byte into the data and misses the code.
    KAV::ZipEntry longer = archive.entry(L"good.txt");
    longer.compressedSize += 1;
    longer.fromCentralDirectory = false;
    MemorySink sink;
    EXPECT_EQ(archive.decode(longer, sink, &right).status, DecodeStatus::wrongPasswordOrDamaged);
}

// AE-1 keeps the CRC and it is checked beside the code; AE-2's CRC field is not looked at (bsdtar
// writes AE-2 for a file under 20 bytes, and AE-1 for the others).
TEST(EntryDecoder, ChecksTheCrcOfAe1EntriesAlone) {
    const std::string right = fixturePassword;
    struct Case {
        const char* archive;
        const wchar_t* entry;
        DecodeStatus status;
    };
    for (const Case& example :
         {Case{"aes-bsdtar-aes128-stored.zip", L"short.txt", DecodeStatus::wrongPasswordOrDamaged},
          Case{"aes-bsdtar-aes128-stored.zip", L"a.txt", DecodeStatus::ok},
          Case{"aes-7z-aes128.zip", L"stored/long.txt", DecodeStatus::ok}}) {
        OpenArchive archive(extractFixture(example.archive));
        KAV::ZipEntry changed = archive.entry(example.entry);
        changed.crc32 ^= 1;
        changed.fromCentralDirectory = false;
        MemorySink sink;
        EXPECT_EQ(archive.decode(changed, sink, &right).status, example.status) << example.archive;
    }
}

TEST(EntryDecoder, TellsAnAesEntryTooShortForItsSaltAndCodeCutShort) {
    const std::string right = fixturePassword;
    OpenArchive archive(extractFixture("aes-7z-aes256.zip"));
    // The salt of 16 bytes and the verifier, then less than the code's 10 bytes; then the salt cut.
    for (std::uint64_t packed : {std::uint64_t{16 + 2 + 9}, std::uint64_t{10}}) {
        KAV::ZipEntry cut = archive.entry(L"empty.txt");
        cut.compressedSize = packed;
        cut.fromCentralDirectory = false;
        MemorySink sink;
        DecodeResult result = archive.decode(cut, sink, &right);
        EXPECT_EQ(result.status, DecodeStatus::cutShort) << packed;
        EXPECT_EQ(result.reason, L"data cut short");
    }
}

} // namespace
