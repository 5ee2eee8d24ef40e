#include "tests/zip/ScanRun.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using ZipTesting::CentralRecord;
using ZipTesting::littleEndian;
using ZipTesting::ScanRun;
using ZipTesting::ZipArchiveBuilder;

constexpr unsigned codePage437 = 437;

// Names without a flag or a Unicode Path field that are no UTF-8 are read in the OEM code page.
// The native build's is always 437; on Windows it is the system's.
bool oemCodePageIs437() {
#ifdef _WIN32
    return GetOEMCP() == codePage437;
#else
    return true;
#endif
}

// An Info-ZIP Unicode Path extra field: version, the CRC-32 of `crcOf`, then the UTF-8 name.
std::string unicodePathExtra(const std::string& crcOf, const std::string& utf8Name,
                             std::uint8_t version = 1) {
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(crcOf.data()),
                     static_cast<uInt>(crcOf.size()));
    std::string body = std::string(1, static_cast<char>(version)) + littleEndian(crc, 4) + utf8Name;
    return littleEndian(0x7075, 2) + littleEndian(body.size(), 2) + body;
}

struct NameCase {
    const char* name;
    std::uint16_t flags;
    std::string stored;
    std::string extra;
    std::wstring reported;
    bool folder;
    // Only an OEM code page of 437 gives the reported text.
    bool needs437;
    // Unix, version 3.0, unless the case is about the host.
    std::uint16_t versionMadeBy = 0x031E;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const NameCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserName : public testing::TestWithParam<NameCase> {};

TEST_P(ZipFileParserName, IsReadAsItsWriterMeantIt) {
    const NameCase& example = GetParam();
    if (example.needs437 && !oemCodePageIs437()) {
        GTEST_SKIP() << "the OEM code page is not 437";
    }
    CentralRecord record(example.stored, example.flags);
    record.extra = example.extra;
    record.versionMadeBy = example.versionMadeBy;
    ScanRun run(ZipArchiveBuilder().entries({record}).bytes());
    ASSERT_TRUE(run.runToEnd());
    ASSERT_EQ(run.report().entries.size(), 1u);
    EXPECT_EQ(run.report().entries[0].name, example.reported);
    EXPECT_EQ(run.report().entries[0].folder, example.folder);
}

const std::string projectAscii = "Mein Projekt - Ubersicht";
const std::string projectUtf8 = "Mein Projekt \xE2\x80\x94 \xC3\x9C"
                                "bersicht";
const std::wstring projectText = L"Mein Projekt \u2014 \u00DCbersicht";

const NameCase nameCases[] = {
    // Flag bit 11: UTF-8, whatever else the entry holds.
    {"Utf8Accents", KAV::utf8NameFlag, "\xC3\xA9t\xC3\xA9.txt", "", L"\u00E9t\u00E9.txt", false,
     false},
    {"Utf8ThreeByteCharacter", KAV::utf8NameFlag, "\xE4\xB8\xAD.txt", "", L"\u4E2D.txt", false,
     false},
    {"Utf8Folder", KAV::utf8NameFlag, "\xC3\xA9/", "", L"\u00E9/", true, false},
    {"Utf8FourByteCharacter", KAV::utf8NameFlag, "\xF0\x9F\x98\x80", "", L"\U0001F600", false,
     false},
    {"Utf8InvalidByteIsReplaced", KAV::utf8NameFlag, "a\xFF.txt", "", L"a\uFFFD.txt", false,
     false},
    {"Utf8FlagWithEncryption", KAV::utf8NameFlag | KAV::encryptedFlag, "\xC3\xA9", "", L"\u00E9",
     false, false},
    {"Utf8FlagWinsOverUnicodePath", KAV::utf8NameFlag, "\xC3\xA9.txt",
     unicodePathExtra("\xC3\xA9.txt", "other.txt"), L"\u00E9.txt", false, false},
    // A Unicode Path field whose CRC matches the stored name.
    {"UnicodePathGivesTheName", 0, projectAscii, unicodePathExtra(projectAscii, projectUtf8),
     projectText, false, false},
    {"UnicodePathAfterAnotherField", 0, projectAscii,
     littleEndian(0x5455, 2) + littleEndian(5, 2) + std::string("\x01\0\0\0\0", 5) +
         unicodePathExtra(projectAscii, projectUtf8),
     projectText, false, false},
    {"UnicodePathOfARenamedEntryIsIgnored", 0, "renamed.txt",
     unicodePathExtra("original.txt", "\xC3\xA9.txt"), L"renamed.txt", false, false},
    {"UnicodePathOfAnotherVersionIsIgnored", 0, "plain.txt",
     unicodePathExtra("plain.txt", "\xC3\xA9.txt", 2), L"plain.txt", false, false},
    {"UnicodePathPastTheExtraFieldIsIgnored", 0, "plain.txt",
     unicodePathExtra("plain.txt", "\xC3\xA9.txt").substr(0, 12), L"plain.txt", false, false},
    // Valid UTF-8 beyond ASCII without the flag, as macOS and Linux tools write.
    {"Utf8WithoutFlag", 0, projectUtf8, "", projectText, false, false},
    {"DecomposedUtf8WithoutFlag", 0, "Cafe\xCC\x81/", "", L"Cafe\u0301/", true, false},
    // Everything else: the OEM code page, as DOS and Windows archivers wrote it.
    {"AsciiWithoutFlag", 0, "plain.txt", "", L"plain.txt", false, false},
    {"DosNameInCodePage437", 0, "\x9A"
                                "bungsbl\x84tter.txt",
     "", L"\u00DCbungsbl\u00E4tter.txt", false, true},
    {"HighBytesInCodePage437", 0, "\x80\x81\xE9\xFC", "", L"\u00C7\u00FC\u0398\u207F", false,
     true},
    {"CutUtf8SequenceIsNoUtf8", 0, "\xC3(", "", L"\u251C(", false, true},
    {"OverlongFormIsNoUtf8", 0, "\xC0\xAF", "", L"\u2514\u00BB", false, true},
    {"EncodedSurrogateIsNoUtf8", 0, "\xED\xA0\x80", "", L"\u03C6\u00E1\u00C7", false, true},
    // MS-DOS, OS/2, NTFS and VFAT archivers write "\" between folders: it lists as "/". Other
    // hosts' names may hold "\" itself.
    {"BackslashOfAnMsDosEntry", 0, "docs\\a.txt", "", L"docs/a.txt", false, false, 0x0014},
    {"BackslashOfAnOs2Entry", 0, "docs\\a.txt", "", L"docs/a.txt", false, false, 0x0614},
    {"BackslashOfAnNtfsEntry", KAV::utf8NameFlag, "\xC3\xA4\\\xC3\xBC.txt", "",
     L"\u00E4/\u00FC.txt", false, false, 0x0B14},
    {"BackslashOfAVfatEntry", 0, "a\\b\\c.txt", "", L"a/b/c.txt", false, false, 0x0E14},
    {"TrailingBackslashOfAnMsDosEntryMakesAFolder", 0, "docs\\sub\\", "", L"docs/sub/", true, false,
     0x0014},
    {"BackslashOfAUnixEntryStays", 0, "docs\\a.txt", "", L"docs\\a.txt", false, false, 0x031E},
    {"BackslashOfAMacintoshEntryStays", 0, "docs\\", "", L"docs\\", false, false, 0x0714},
};

INSTANTIATE_TEST_SUITE_P(Encodings, ZipFileParserName, testing::ValuesIn(nameCases),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
