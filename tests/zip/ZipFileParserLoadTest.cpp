#include "tests/zip/ProcessThreads.h"
#include "tests/zip/TemporaryPath.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipFileParser.h"
#include "zip/ZipLoadError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ZipTesting::TemporaryPath;
using ZipTesting::ZipArchiveBuilder;

// Just over 2 GiB: more than a 32-bit process can hold in one buffer.
constexpr std::uintmax_t tooLargeLength = 0x80000001;
constexpr int manyFailedLoads = 100;

// What `load` answers or throws; the scanner is then destroyed unstarted, as an owner does.
int loadResult(const wchar_t* path) {
    auto* parser = new KAV::ZipFileParser;
    int result;
    try {
        result = parser->load(path);
    } catch (int code) {
        result = code;
    }
    delete parser;
    return result;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> oneEntryArchive() {
    return ZipArchiveBuilder().entries({{"a.txt", 0, 10, 10}}).bytes();
}

struct ContentCase {
    const char* name;
    std::vector<std::uint8_t> content;
    int result;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const ContentCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserLoadContent : public testing::TestWithParam<ContentCase> {};

TEST_P(ZipFileParserLoadContent, AnswersOrThrowsTheCode) {
    TemporaryPath file;
    file.writeFile(GetParam().content);
    EXPECT_EQ(loadResult(file.wide().c_str()), GetParam().result);
}

const ContentCase contentCases[] = {
    {"Empty", {}, KAV::zipFileTooShort},
    {"OneByte", bytesOf("P"), KAV::zipFileTooShort},
    {"TwoBytes", bytesOf("PK"), KAV::zipFileTooShort},
    {"ThreeBytesOfTheSignature", bytesOf("PK\3"), KAV::zipFileTooShort},
    {"SignatureAlone", bytesOf("PK\3\4"), 0},
    {"Archive", oneEntryArchive(), 0},
    {"EndRecordOnly", ZipArchiveBuilder().end().bytes(), KAV::zipNoSignature},
    {"CentralHeaderFirst", ZipArchiveBuilder().central({"a.txt"}).end().bytes(),
     KAV::zipNoSignature},
    {"PrefixedArchive", ZipArchiveBuilder().raw("MZ\x90").entries({{"a.txt"}}).bytes(),
     KAV::zipNoSignature},
    {"Text", bytesOf("PK is not enough\n"), KAV::zipNoSignature},
    {"SignatureBigEndian", bytesOf("\4\3KP"), KAV::zipNoSignature},
};

INSTANTIATE_TEST_SUITE_P(Files, ZipFileParserLoadContent, testing::ValuesIn(contentCases),
                         [](const testing::TestParamInfo<ContentCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ZipFileParserLoad, NoFileNameThrows5000) {
    EXPECT_EQ(loadResult(nullptr), KAV::zipNoFileName);
}

TEST(ZipFileParserLoad, MissingOrEmptyPathThrows5001) {
    TemporaryPath missing;
    EXPECT_EQ(loadResult(missing.wide().c_str()), KAV::zipFileMissing);
    EXPECT_EQ(loadResult(L""), KAV::zipFileMissing);
}

TEST(ZipFileParserLoad, FolderThrows5002) {
    TemporaryPath folder;
    folder.makeFolder();
    EXPECT_EQ(loadResult(folder.wide().c_str()), KAV::zipOpenError);
}

// A file that begins like an archive but is too large to load fails as one that cannot be read,
// on every build, before any memory is sought for it.
TEST(ZipFileParserLoad, FileTooLargeToLoadThrows5002) {
    TemporaryPath file;
    file.writeFile(oneEntryArchive());
    file.extendTo(tooLargeLength);
    EXPECT_EQ(loadResult(file.wide().c_str()), KAV::zipOpenError);
}

// Each scanner owns a thread from its construction on; one destroyed after a failed load takes it
// along, so an owner that fails to open archive after archive keeps no threads.
TEST(ZipFileParserLoad, FailedLoadsLeaveNoThreadBehind) {
    TemporaryPath file;
    file.writeFile(bytesOf("not an archive"));
    std::size_t before = ZipTesting::processThreadCount();
    for (int load = 0; load < manyFailedLoads; ++load) {
        ASSERT_EQ(loadResult(file.wide().c_str()), KAV::zipNoSignature);
    }
    EXPECT_LE(ZipTesting::threadCountSettlingAt(before), before);
}

} // namespace
