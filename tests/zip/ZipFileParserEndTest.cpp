// Finding the directory from the end: the end record among look-alikes, ZIP64 end records,
// prefixes, joined archives, entry counts beyond 16 bits, and files beyond 4 GiB.
#include "tests/zip/ScanRun.h"
#include "tests/zip/TemporaryPath.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipFileParser.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using ZipTesting::CentralRecord;
using ZipTesting::EndRecord;
using ZipTesting::littleEndian;
using ZipTesting::ScanRun;
using ZipTesting::Zip64EndRecords;
using ZipTesting::zip64Extra;
using ZipTesting::ZipArchiveBuilder;
using ScanEnd = KAV::ZipFileParser::ScanEnd;

constexpr std::uint16_t allOnes16 = 0xFFFF;
constexpr std::uint32_t allOnes32 = KAV::zip64SizeMarker;
constexpr std::size_t moreThan16BitCount = 70000;
constexpr std::size_t wrappedCount = 65537;

std::vector<std::wstring> names(const ScanRun& run) {
    std::vector<std::wstring> listed;
    for (const auto& entry : run.report().entries) {
        listed.push_back(entry.name);
    }
    return listed;
}

std::string textOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

EndRecord endRecordWithComment(const std::string& comment) {
    EndRecord record;
    record.comment = comment;
    return record;
}

EndRecord zip64MarkedEndRecord() {
    EndRecord record;
    record.entries = allOnes16;
    record.directorySize = allOnes32;
    record.directoryOffset = allOnes32;
    return record;
}

// Only a directory of many headers tells the count fields apart; the headers are all alike.
std::vector<std::uint8_t> manyEntries(std::size_t count, bool zip64, std::uint16_t recordedCount) {
    ZipArchiveBuilder builder;
    builder.local({"a1"});
    for (std::size_t index = 0; index < count; ++index) {
        builder.central({"a1"});
    }
    if (zip64) {
        builder.zip64End({});
    }
    EndRecord end;
    end.entries = recordedCount;
    return builder.end(end).bytes();
}

TEST(ZipFileParserEnd, PrefixShiftsEveryOffset) {
    const std::string program = "MZ\x90\0 a program that unpacks what follows";
    ScanRun run(
        ZipArchiveBuilder().raw(program).archiveStartsHere().entries({{"a1"}, {"b1"}}).bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(names(run), (std::vector<std::wstring>{L"a1", L"b1"}));
    EXPECT_EQ(run.report().scanEnds, std::vector<ScanEnd>{ScanEnd::complete});
    EXPECT_EQ(run.report().facts.prefixLength, program.size());
    ASSERT_EQ(run.report().records.size(), 2u);
    EXPECT_EQ(run.report().records[0].record.localHeaderOffset, program.size());
    EXPECT_EQ(run.report().records[1].record.localHeaderOffset, program.size() + 32);
}

// `zip -A` rewrites the offsets to count from the file's start: no prefix is left to apply.
TEST(ZipFileParserEnd, AdjustedSelfExtractorHasNoPrefix) {
    ScanRun run(ZipArchiveBuilder().raw("MZ program").entries({{"a1"}}).bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(names(run), std::vector<std::wstring>{L"a1"});
    EXPECT_EQ(run.report().facts.prefixLength, 0u);
    EXPECT_EQ(run.report().records[0].record.localHeaderOffset, 10u);
}

TEST(ZipFileParserEnd, JoinedArchivesListTheLast) {
    std::string first = textOf(ZipArchiveBuilder().entries({{"first"}}).bytes());
    ScanRun run(ZipArchiveBuilder().raw(first).archiveStartsHere().entries({{"second"}}).bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(names(run), std::vector<std::wstring>{L"second"});
    EXPECT_EQ(run.report().facts.prefixLength, first.size());
}

// The comment is read whole: the longest a record can give, and one that holds the end record
// of an empty archive, which is passed over for the record whose comment reaches the file's end.
TEST(ZipFileParserEnd, TheCommentIsReadWholeWhateverItHolds) {
    struct Case {
        const char* label;
        std::string comment;
    };
    const Case cases[] = {
        {"the longest comment", std::string(KAV::largestCommentLength, 'c')},
        {"an end record inside the comment",
         "before " + textOf(ZipArchiveBuilder().end().bytes()) + " after"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.label);
        ScanRun run(ZipArchiveBuilder()
                        .local({"a1"})
                        .central({"a1"})
                        .end(endRecordWithComment(example.comment))
                        .bytes());
        ASSERT_TRUE(run.runToEnd());
        EXPECT_EQ(names(run), std::vector<std::wstring>{L"a1"});
        EXPECT_EQ(run.report().facts.comment, example.comment);
    }
}

// Bytes after the end record (a comment cut short, or appended data) still leave it usable.
TEST(ZipFileParserEnd, EndRecordFollowedByOtherBytes) {
    ScanRun run(ZipArchiveBuilder().entries({{"a1"}}).raw("trailing bytes").bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(names(run), std::vector<std::wstring>{L"a1"});
    EXPECT_EQ(run.report().scanEnds, std::vector<ScanEnd>{ScanEnd::complete});
}

TEST(ZipFileParserEnd, Zip64EndRecordGivesTheDirectory) {
    ScanRun run(ZipArchiveBuilder()
                    .local({"a1"})
                    .local({"b1"})
                    .central({"a1"})
                    .central({"b1"})
                    .zip64End({})
                    .end(zip64MarkedEndRecord())
                    .bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(names(run), (std::vector<std::wstring>{L"a1", L"b1"}));
    EXPECT_EQ(run.report().scanEnds, std::vector<ScanEnd>{ScanEnd::complete});
    EXPECT_TRUE(run.report().facts.zip64);
    EXPECT_EQ(run.report().facts.recordedEntryCount, 2u);
}

// The locator's offset is shifted by the prefix like every other.
TEST(ZipFileParserEnd, PrefixedZip64Archive) {
    const std::string prefix = "#!/bin/sh\nexit 0\n";
    ScanRun run(ZipArchiveBuilder()
                    .raw(prefix)
                    .archiveStartsHere()
                    .local({"a1"})
                    .central({"a1"})
                    .zip64End({})
                    .end(zip64MarkedEndRecord())
                    .bytes());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(names(run), std::vector<std::wstring>{L"a1"});
    EXPECT_TRUE(run.report().facts.zip64);
    EXPECT_EQ(run.report().facts.prefixLength, prefix.size());
}

TEST(ZipFileParserEnd, CountBeyondSixteenBitsComesFromTheZip64EndRecord) {
    ScanRun run(manyEntries(moreThan16BitCount, true, allOnes16));
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.report().entries.size(), moreThan16BitCount);
    EXPECT_EQ(run.report().scanEnds, std::vector<ScanEnd>{ScanEnd::complete});
    EXPECT_EQ(run.report().facts.recordedEntryCount, moreThan16BitCount);
}

// Old jar tools let the 16-bit count wrap; the directory still lists whole and complete.
TEST(ZipFileParserEnd, WrappedSixteenBitCountAgrees) {
    ScanRun run(manyEntries(wrappedCount, false, static_cast<std::uint16_t>(wrappedCount)));
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.report().entries.size(), wrappedCount);
    EXPECT_EQ(run.report().scanEnds, std::vector<ScanEnd>{ScanEnd::complete});
}

// A sparse file of over 4 GiB: the second entry's local header, the directory and the ZIP64 end
// record all lie beyond 32-bit offsets, read in both builds.
TEST(ZipFileParserEnd, ArchiveBeyondFourGibibytes) {
    constexpr std::uint64_t secondEntry = 0x140000000;
    constexpr std::uint64_t bigSize = secondEntry - 32;
    ZipTesting::TemporaryPath file;
    file.writeFile(ZipArchiveBuilder().local({"a1"}).bytes());
    file.extendTo(secondEntry);
    CentralRecord first{"a1", 0, allOnes32, allOnes32};
    first.extra = zip64Extra({bigSize, bigSize});
    CentralRecord second{"b1"};
    second.localHeaderOffset = allOnes32;
    second.extra = zip64Extra({secondEntry});
    Zip64EndRecords records;
    records.directoryOffset = secondEntry + 32;
    // After b1's local header (32 bytes) and the two central headers (68 and 60 bytes).
    records.recordOffset = secondEntry + 32 + 68 + 60;
    file.appendToFile(ZipArchiveBuilder()
                          .local({"b1"})
                          .central(first)
                          .central(second)
                          .zip64End(records)
                          .end(zip64MarkedEndRecord())
                          .bytes());
    auto report = std::make_shared<ZipTesting::ScanReport>();
    ZipTesting::RecordingZipFileParser parser(report);
    ASSERT_EQ(parser.load(file.wide().c_str()), 0);
    EXPECT_EQ(parser.walk(), ScanEnd::complete);
    ASSERT_EQ(report->records.size(), 2u);
    EXPECT_EQ(report->records[0].record.uncompressedSize, bigSize);
    EXPECT_EQ(report->records[1].record.localHeaderOffset, secondEntry);
    EXPECT_EQ(report->facts.directoryOffset, secondEntry + 32);
    EXPECT_TRUE(report->facts.zip64);
}

} // namespace
