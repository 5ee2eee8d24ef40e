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

constexpr std::uintmax_t overFourGibibytes = 0x100000100;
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

ZipTesting::EndRecord endRecordOnDisk(std::uint16_t disk) {
    ZipTesting::EndRecord record;
    record.disk = disk;
    record.directoryDisk = disk;
    return record;
}

// Empty archives' end records whose comment length, 0, falls short of the comment after them.
ZipTesting::EndRecord emptyOnDiskOne() {
    ZipTesting::EndRecord record = endRecordOnDisk(1);
    record.commentLength = 0;
    record.comment = "abc";
    return record;
}

ZipTesting::EndRecord emptyWithDirectoryAt(std::uint32_t directoryOffset) {
    ZipTesting::EndRecord record;
    record.directoryOffset = directoryOffset;
    record.commentLength = 0;
    record.comment = "abc";
    return record;
}

ZipTesting::EndRecord endRecordAt(std::uint32_t directoryOffset) {
    ZipTesting::EndRecord record;
    record.entries = 1;
    record.directorySize = 48;
    record.directoryOffset = directoryOffset;
    return record;
}

// The bytes of a ZIP64 locator that says the archive has two disks, with its ZIP64 end record at
// offset 0, where a local header is.
std::string falseSplitLocator() {
    return std::string("PK\x06\x07", 4) + ZipTesting::littleEndian(0, 4) +
           ZipTesting::littleEndian(0, 8) + ZipTesting::littleEndian(2, 4);
}

// One entry whose name or comment ends in those bytes, right before the end record.
std::vector<std::uint8_t> falseLocatorIn(bool name) {
    ZipTesting::CentralRecord record(name ? "a.txt" + falseSplitLocator() : "a.txt");
    if (!name) {
        record.comment = falseSplitLocator();
    }
    return ZipArchiveBuilder().local({record.name}).central(record).end().bytes();
}

ZipTesting::Zip64EndRecords zip64OnDisks(std::uint32_t diskCount) {
    ZipTesting::Zip64EndRecords records;
    records.diskCount = diskCount;
    return records;
}

const ContentCase contentCases[] = {
    {"Empty", {}, KAV::zipFileTooShort},
    {"OneByte", bytesOf("P"), KAV::zipFileTooShort},
    {"TwoBytes", bytesOf("PK"), KAV::zipFileTooShort},
    {"ThreeBytesOfTheSignature", bytesOf("PK\3"), KAV::zipFileTooShort},
    {"SignatureAlone", bytesOf("PK\3\4"), 0},
    {"Archive", oneEntryArchive(), 0},
    {"EndRecordOnly", ZipArchiveBuilder().end().bytes(), 0},
    {"CentralHeaderFirst", ZipArchiveBuilder().central({"a.txt"}).end().bytes(), 0},
    {"PrefixedArchive",
     ZipArchiveBuilder().raw("MZ\x90").archiveStartsHere().entries({{"a.txt"}}).bytes(), 0},
    {"Text", bytesOf("PK is not enough\n"), KAV::zipNoSignature},
    {"SignatureBigEndian", bytesOf("\4\3KP"), KAV::zipNoSignature},
    // An end record counts only when its directory is there.
    {"TextEndingInAnEndRecord", ZipArchiveBuilder().raw("some text").end(endRecordAt(0)).bytes(),
     KAV::zipNoSignature},
    // With no other end record, that of an empty archive on disk 0, its directory offset not past
    // it, stands for one whatever follows it (CPython and bsdtar list these as empty).
    {"TextHoldingAnEmptyArchivesEndRecord",
     ZipArchiveBuilder().raw("text").end().raw("more text").bytes(), 0},
    {"EmptyArchiveWhoseCommentFallsShort", ZipArchiveBuilder().end(1, "abc").bytes(), 0},
    {"EmptyArchiveOnAnotherDisk", ZipArchiveBuilder().end(emptyOnDiskOne()).bytes(),
     KAV::zipNoSignature},
    {"EmptyArchiveWithItsDirectoryPastIt",
     ZipArchiveBuilder().end(emptyWithDirectoryAt(23)).bytes(), KAV::zipNoSignature},
    {"DirectoryOutsideTheFile",
     ZipArchiveBuilder().raw("MZ").central({"a.txt"}).end(endRecordAt(0x7FFFFF00)).bytes(),
     KAV::zipNoSignature},
    {"SplitSetLastPart",
     ZipArchiveBuilder().entries({{"a.txt"}}).cut(22).end(endRecordOnDisk(2)).bytes(),
     KAV::zipSpannedArchive},
    {"SplitSetFirstPart", ZipArchiveBuilder().raw("PK\7\x08").local({"a.txt"}).bytes(),
     KAV::zipSpannedArchive},
    {"SplitSetZip64Locator",
     ZipArchiveBuilder()
         .local({"a.txt"})
         .central({"a.txt"})
         .zip64End(zip64OnDisks(3))
         .end()
         .bytes(),
     KAV::zipSpannedArchive},
    // A locator counts only with its ZIP64 end record where it points.
    {"LocatorLookalikeInTheLastName", falseLocatorIn(true), 0},
    {"LocatorLookalikeInTheLastComment", falseLocatorIn(false), 0},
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

// A file larger than any buffer a 32-bit process gets loads on every build: nothing holds it whole.
TEST(ZipFileParserLoad, FileOverFourGibibytesLoads) {
    TemporaryPath file;
    file.writeFile(oneEntryArchive());
    file.extendTo(overFourGibibytes);
    EXPECT_EQ(loadResult(file.wide().c_str()), 0);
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
