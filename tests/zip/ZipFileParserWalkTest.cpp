#include "tests/zip/OutputCapture.h"
#include "tests/zip/RecordingZipFileParser.h"
#include "tests/zip/TemporaryPath.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using ZipTesting::OutputCapture;
using ZipTesting::RecordingZipFileParser;
using ZipTesting::ScanReport;
using ZipTesting::SeenCounts;
using ZipTesting::TemporaryPath;
using ZipTesting::ZipArchiveBuilder;
using ScanEnd = KAV::ZipFileParser::ScanEnd;

// Loads the archive into the parser and walks it on this thread; the walk's outcome.
ScanEnd loadAndWalk(KAV::ZipFileParser& parser, const std::vector<std::uint8_t>& archive) {
    TemporaryPath file;
    file.writeFile(archive);
    std::wstring path = file.wide();
    parser.load(path.c_str());
    OutputCapture capture;
    capture.begin();
    ScanEnd how = parser.walk();
    capture.finish();
    return how;
}

// A walk without the scan thread, as the fuzzer runs one: the hooks run on the caller's thread
// and the object stays for its owner to destroy.
TEST(ZipFileParserWalk, RunsOnTheCallingThreadAndKeepsTheObject) {
    auto report = std::make_shared<ScanReport>();
    auto* parser = new RecordingZipFileParser(report);
    EXPECT_EQ(loadAndWalk(*parser, ZipArchiveBuilder().entries({{"a1"}, {"b1"}}).bytes()),
              ScanEnd::complete);
    EXPECT_EQ(report->entries.size(), 2u);
    EXPECT_EQ(report->scanEnds, std::vector<ScanEnd>{ScanEnd::complete});
    EXPECT_EQ(report->scanEndThreadId, GetCurrentThreadId());
    EXPECT_FALSE(report->destroyed);
    delete parser;
    EXPECT_TRUE(report->destroyed);
}

// One object can load and walk archive after archive; each walk counts its own entries.
TEST(ZipFileParserWalk, EachLoadIsWalkedAfresh) {
    auto report = std::make_shared<ScanReport>();
    RecordingZipFileParser parser(report);
    EXPECT_EQ(
        loadAndWalk(parser,
                    ZipArchiveBuilder().entries({{"a1", KAV::encryptedFlag}, {"b1"}}).bytes()),
        ScanEnd::complete);
    EXPECT_EQ(loadAndWalk(parser, ZipArchiveBuilder().local({"c1"}).central({"c1"}).bytes()),
              ScanEnd::incomplete);
    ASSERT_EQ(report->counts.size(), 3u);
    EXPECT_EQ(report->counts[2], (SeenCounts{1, 0, 1}));
    EXPECT_EQ(report->scanEnds, (std::vector<ScanEnd>{ScanEnd::complete, ScanEnd::incomplete}));
}

} // namespace
