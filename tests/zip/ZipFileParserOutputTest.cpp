#include "tests/zip/ScanRun.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using ZipTesting::CentralRecord;
using ZipTesting::ScanRun;
using ZipTesting::ZipArchiveBuilder;

// An entry whose uncompressed size is in its ZIP64 extra field, as Info-ZIP writes it.
CentralRecord zip64Entry(const std::string& name, std::uint64_t uncompressedSize) {
    // Only the uncompressed size holds the marker, so the extra field carries just that one 8-byte
    // value; the compressed size of 100 is taken from the header itself.
    CentralRecord record{name, 0, KAV::zip64SizeMarker, 100};
    record.extra = ZipTesting::zip64Extra({uncompressedSize});
    return record;
}

struct OutputCase {
    const char* name;
    CentralRecord entry;
    std::string line;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const OutputCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserOutput : public testing::TestWithParam<OutputCase> {};

// The base hooks print one line per entry; the scan then adds its end line.
TEST_P(ZipFileParserOutput, BaseHooksPrintOneLine) {
    ScanRun run(ZipArchiveBuilder().entries({GetParam().entry}).bytes(), true);
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.output(), GetParam().line + "Completed\n");
}

const OutputCase outputCases[] = {
    {"PlainFile", {"a.txt", 0, 10, 10}, "a.txt 2009/03/01 9:33 10(Bytes)\n"},
    {"EncryptedFile", {"a.txt", KAV::encryptedFlag, 10, 12}, "a.txt+ 2009/03/01 9:33 10(Bytes)\n"},
    {"CompressedSizeIsNotPrinted", {"a.txt", 0, 10, 7}, "a.txt 2009/03/01 9:33 10(Bytes)\n"},
    {"Folder", {"docs/"}, "docs/ 2009/03/01 9:33\n"},
    {"EncryptedFolderHasNoMark", {"docs/", KAV::encryptedFlag}, "docs/ 2009/03/01 9:33\n"},
    {"FourBillionBytes",
     {"big.bin", 0, 4000000000u, 100},
     "big.bin 2009/03/01 9:33 4000000000(Bytes)\n"},
    {"LargestSize", {"big.bin", 0, 0xFFFFFFFF, 100}, "big.bin 2009/03/01 9:33 4294967295(Bytes)\n"},
    {"OverFourGibibytes", zip64Entry("big.bin", 4500000000u),
     "big.bin 2009/03/01 9:33 4500000000(Bytes)\n"},
    {"EmptyName", {""}, " 2009/03/01 9:33 0(Bytes)\n"},
    {"ZeroDate", {"a.txt", 0, 1, 1, 0, 0}, "a.txt 1980/00/00 0:0 1(Bytes)\n"},
    {"Utf8NameIsWrittenAsUtf8",
     {"\xC3\xA9.txt", KAV::utf8NameFlag, 1, 1},
     "\xC3\xA9.txt 2009/03/01 9:33 1(Bytes)\n"},
    // Control characters show as "?": no name sends the terminal an escape sequence or forges a
    // line of the listing.
    {"EscapeSequenceInAName", {"\x1B[2J\x1B]0;title\x07.txt", 0, 1, 1},
     "?[2J?]0;title?.txt 2009/03/01 9:33 1(Bytes)\n"},
    {"LineBreaksInAName", {"a\nCompleted\r\nb.txt", 0, 1, 1},
     "a?Completed??b.txt 2009/03/01 9:33 1(Bytes)\n"},
    {"TabAndDeleteInAFolderName", {"a\tb\x7F/"}, "a?b?/ 2009/03/01 9:33\n"},
    {"C1ControlInAUtf8Name", {"a\xC2\x85\xC2\x9B" "b.txt", KAV::utf8NameFlag, 1, 1},
     "a??b.txt 2009/03/01 9:33 1(Bytes)\n"},
    {"NoBreakSpaceIsNoControl", {"a\xC2\xA0" "b.txt", KAV::utf8NameFlag, 1, 1},
     "a\xC2\xA0" "b.txt 2009/03/01 9:33 1(Bytes)\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ZipFileParserOutput, testing::ValuesIn(outputCases),
                         [](const testing::TestParamInfo<OutputCase>& info) {
                             return std::string(info.param.name);
                         });

// The stored order is not alphabetical, so sorted output would fail here.
TEST(ZipFileParserOutput, LinesFollowTheCentralDirectoryOrder) {
    ScanRun run(ZipArchiveBuilder()
                    .entries({{"b.txt", 0, 2}, {"a/"}, {"a/c.txt", KAV::encryptedFlag, 3}})
                    .bytes(),
                true);
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.output(), "b.txt 2009/03/01 9:33 2(Bytes)\n"
                            "a/ 2009/03/01 9:33\n"
                            "a/c.txt+ 2009/03/01 9:33 3(Bytes)\n"
                            "Completed\n");
}

} // namespace
