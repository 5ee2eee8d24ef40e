#include "tests/zip/ScanRun.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using ZipTesting::ScanRun;
using ZipTesting::ZipArchiveBuilder;

constexpr unsigned windows1252 = 1252;

// The scanner reads names without the UTF-8 flag in the ANSI code page. The native build's is
// always windows-1252; on Windows it is the system's.
bool ansiCodePageIs1252() {
#ifdef _WIN32
    return GetACP() == windows1252;
#else
    return true;
#endif
}

struct NameCase {
    const char* name;
    std::uint16_t flags;
    std::string stored;
    std::wstring reported;
    bool folder;
    // Only an ANSI code page of windows-1252 gives the reported text.
    bool needs1252;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const NameCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserName : public testing::TestWithParam<NameCase> {};

TEST_P(ZipFileParserName, IsReadInTheCodePageTheFlagNames) {
    const NameCase& example = GetParam();
    if (example.needs1252 && !ansiCodePageIs1252()) {
        GTEST_SKIP() << "the ANSI code page is not windows-1252";
    }
    ScanRun run(ZipArchiveBuilder().entries({{example.stored, example.flags}}).bytes());
    ASSERT_TRUE(run.runToEnd());
    ASSERT_EQ(run.report().entries.size(), 1u);
    EXPECT_EQ(run.report().entries[0].name, example.reported);
    EXPECT_EQ(run.report().entries[0].folder, example.folder);
}

const NameCase nameCases[] = {
    {"Utf8Accents", KAV::utf8NameFlag, "\xC3\xA9t\xC3\xA9.txt", L"\u00E9t\u00E9.txt", false, false},
    {"Utf8ThreeByteCharacter", KAV::utf8NameFlag, "\xE4\xB8\xAD.txt", L"\u4E2D.txt", false, false},
    {"Utf8Folder", KAV::utf8NameFlag, "\xC3\xA9/", L"\u00E9/", true, false},
    {"Utf8FourByteCharacter", KAV::utf8NameFlag, "\xF0\x9F\x98\x80", L"\U0001F600", false, false},
    {"Utf8InvalidByteIsReplaced", KAV::utf8NameFlag, "a\xFF.txt", L"a\uFFFD.txt", false, false},
    {"Utf8FlagWithEncryption", KAV::utf8NameFlag | KAV::encryptedFlag, "\xC3\xA9", L"\u00E9", false,
     false},
    {"AsciiWithoutFlag", 0, "plain.txt", L"plain.txt", false, false},
    {"Utf8BytesWithoutFlagReadAsAnsi", 0, "\xC3\xA9.txt", L"\u00C3\u00A9.txt", false, true},
    {"EuroSignWithoutFlag", 0, "\x80.txt", L"\u20AC.txt", false, true},
    {"LatinLettersWithoutFlag", 0, "caf\xE9 \xFC.txt", L"caf\u00E9 \u00FC.txt", false, true},
    {"UnassignedByteWithoutFlag", 0, "\x81.txt", L"\u0081.txt", false, true},
};

INSTANTIATE_TEST_SUITE_P(CodePages, ZipFileParserName, testing::ValuesIn(nameCases),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
