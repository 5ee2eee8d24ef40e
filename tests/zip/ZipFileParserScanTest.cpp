/*
 * Archives are put together byte by byte, scanned through `ScanRun`, and what the hooks received
 * is compared once `runToEnd` has succeeded. The tables follow the two ways a scan can go: through
 * the central directory when a usable end record leads to it, or forward over the local headers
 * from the first byte when none does. Entries, output and the kind of ending are checked together,
 * because a damaged archive may still list entries without counting as complete. Further tests
 * cover unknown sizes, date text and the running counters.
 */
#include "tests/zip/ScanRun.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipFileParser.h"
#include "zip/ZipRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ZipTesting::CentralRecord;
using ZipTesting::centralRecordBytes;
using ZipTesting::EndRecord;
using ZipTesting::littleEndian;
using ZipTesting::ReportedEntry;
using ZipTesting::ScanRun;
using ZipTesting::SeenCounts;
using ZipTesting::zip64Extra;
using ZipTesting::ZipArchiveBuilder;
using ScanEnd = KAV::ZipFileParser::ScanEnd;

// The text for DOS date 0x3A61 and time 0x4C20. The helpers below expect it for each entry, so it
// has to match the date the builder stores when a case gives none.
constexpr const wchar_t* sampleDateText = L"2009/03/01 9:33";
constexpr const char* completedLine = "Completed\n";

// The two false values are the folder and encryption marks. The sizes come in the order
// uncompressed, compressed, as in the records given to the builder.
ReportedEntry file(const std::wstring& name, std::uint32_t uncompressedSize = 0,
                   std::uint32_t compressedSize = 0) {
    return {name, false, false, sampleDateText, uncompressedSize, compressedSize};
}

ReportedEntry encryptedFile(const std::wstring& name) {
    return {name, false, true, sampleDateText, 0, 0};
}

ReportedEntry folder(const std::wstring& name) {
    return {name, true, false, sampleDateText, 0, 0};
}

// A central header hidden in other bytes, where no reader must take it for one.
const std::string hiddenRecord = centralRecordBytes({"zz"});

// A local header whose sizes are in a ZIP64 extra field, as Info-ZIP writes for piped input.
std::string zip64LocalRecord(const std::string& name, const std::string& data) {
    // A local header's ZIP64 field holds both sizes, uncompressed first. They are equal because
    // the data is stored as it is.
    std::string extra = zip64Extra({data.size(), data.size()});
    // The eight zero bytes are flags, method, time and date, so entries built here report the date
    // text 1980/00/00 0:0 and not the sample date. Both header sizes are markers, so a walk can
    // step over the data only by using the extra field.
    return littleEndian(KAV::localFileHeaderSignature, 4) + littleEndian(45, 2) +
           std::string(8, '\0') + littleEndian(0, 4) + littleEndian(KAV::zip64SizeMarker, 4) +
           littleEndian(KAV::zip64SizeMarker, 4) + littleEndian(name.size(), 2) +
           littleEndian(extra.size(), 2) + name + extra + data;
}

// A ZIP64 end record whose extensible data makes its length no multiple of four.
std::string oddZip64EndRecord() {
    // Three bytes are enough to put the next record off a four-byte boundary, so a walk moving in
    // steps of four would miss it.
    const std::string extensible = "odd";
    // The length value counts the bytes that come after it: the zeros and the three of
    // `extensible`. It must change with them, or the record after this one is looked for in the
    // wrong place.
    return littleEndian(KAV::zip64EndOfCentralDirectorySignature, 4) +
           littleEndian(KAV::zip64EndOfCentralDirectoryLength - 8 + extensible.size(), 8) +
           std::string(KAV::zip64EndOfCentralDirectoryLength - 8, '\0') + extensible;
}

// A value left empty keeps the figure the builder works out itself, so a case falsifies only the
// fields it names.
EndRecord endRecordWith(std::optional<std::uint16_t> entries, std::optional<std::uint32_t> size,
                        std::optional<std::uint32_t> offset = std::nullopt) {
    EndRecord record;
    record.entries = entries;
    record.directorySize = size;
    record.directoryOffset = offset;
    return record;
}

// One archive and what its scan must give. The archive is built when the tables are initialized,
// before any test runs.
struct ScanCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its table.
    const char* name;
    std::vector<std::uint8_t> archive;
    std::vector<ReportedEntry> entries;
    // True expects the end line and `ScanEnd::complete`; false expects no output and
    // `ScanEnd::incomplete`. An incomplete scan still runs to its end.
    bool completed;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const ScanCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserScan : public testing::TestWithParam<ScanCase> {};

// A directory read whole and agreeing with its end record is complete; anything short of that,
// and every forward walk, is incomplete.
TEST_P(ZipFileParserScan, ReportsTheEntries) {
    ScanRun run(GetParam().archive);
    ASSERT_TRUE(run.runToEnd());
    // Whole lists are compared, so order, missing entries and extra ones all matter.
    EXPECT_EQ(run.report().entries, GetParam().entries);
    EXPECT_EQ(run.output(), GetParam().completed ? completedLine : "");
    // A list of exactly one element: the end must be reported once, neither skipped nor repeated.
    EXPECT_EQ(run.report().scanEnds,
              std::vector<ScanEnd>{GetParam().completed ? ScanEnd::complete : ScanEnd::incomplete});
    // The end has to be reported on the scan thread itself, not on the thread that started it.
    EXPECT_EQ(run.report().scanEndThreadId, run.threadId());
    EXPECT_TRUE(run.report().destroyed);
}

// Only a slash at the end of the name makes a folder, so "/" is one and "a/b" is a file. The
// explicit length of 7 keeps the NUL inside the stored name, of which "a" is reported. 4000000000
// and 3000000000 both exceed 2147483647, so sizes held in a signed 32-bit number would come out
// negative.
const ScanCase entryKindCases[] = {
    {"FileAndFolder",
     ZipArchiveBuilder().entries({{"docs/"}, {"docs/a.txt", 0, 10, 4}}).bytes(),
     {folder(L"docs/"), file(L"docs/a.txt", 10, 4)},
     true},
    {"SlashAloneIsAFolderInnerSlashIsNot",
     ZipArchiveBuilder().entries({{"/"}, {"a/b"}}).bytes(),
     {folder(L"/"), file(L"a/b")},
     true},
    {"EmptyNameIsAFile", ZipArchiveBuilder().entries({{""}}).bytes(), {file(L"")}, true},
    {"NameEndsAtItsFirstNul",
     ZipArchiveBuilder().entries({{std::string("a\0b.txt", 7)}}).bytes(),
     {file(L"a")},
     true},
    {"SizesOverTwoGigabytes",
     ZipArchiveBuilder().entries({{"big.bin", 0, 4000000000u, 3000000000u}}).bytes(),
     {file(L"big.bin", 4000000000u, 3000000000u)},
     true},
};

// The local and central flags contradict each other in the first case, so the result shows which
// one was used. A folder is reported as not encrypted even with the flag set.
const ScanCase encryptionCases[] = {
    {"CentralFlagDecidesNotLocal",
     ZipArchiveBuilder()
         .local({"a1", KAV::encryptedFlag})
         .local({"b1"})
         .central({"a1"})
         .central({"b1", KAV::encryptedFlag})
         .end()
         .bytes(),
     {file(L"a1"), encryptedFile(L"b1")},
     true},
    {"FolderIsNeverEncrypted",
     ZipArchiveBuilder().entries({{"docs/", KAV::encryptedFlag}}).bytes(),
     {folder(L"docs/")},
     true},
};

// Only the central directory is read: what lies before it, and inside the entries' data, is not.
const ScanCase directoryCases[] = {
    {"EntriesOnlyInTheCentralDirectory",
     ZipArchiveBuilder()
         .local({"a1"})
         .central({"a1"})
         .central({"b1"})
         .central({"c1"})
         .end()
         .bytes(),
     {file(L"a1"), file(L"b1"), file(L"c1")},
     true},
    {"RecordsInsideTheDataAreNotRead",
     ZipArchiveBuilder()
         .local({"a1", 0, hiddenRecord})
         .raw("not a record" + hiddenRecord)
         .central({"a1"})
         .end()
         .bytes(),
     {file(L"a1")},
     true},
    {"EmptyArchive", ZipArchiveBuilder().end().bytes(), {}, true},
    {"EmptyArchiveAfterLocalHeaders", ZipArchiveBuilder().local({"a1"}).end().bytes(), {}, true},
    // Go's test-baddirsz.zip: the recorded size is short of the directory, which still lists whole.
    {"RecordedSizeShortOfTheDirectory",
     ZipArchiveBuilder()
         .local({"a1"})
         .local({"b1"})
         .central({"a1"})
         .central({"b1"})
         .end(endRecordWith(std::nullopt, 32))
         .bytes(),
     {file(L"a1"), file(L"b1")},
     true},
    {"RecordedSizePastTheDirectory",
     ZipArchiveBuilder().local({"a1"}).central({"a1"}).end(endRecordWith(1, 900)).bytes(),
     {file(L"a1")},
     true},
    {"CountLargerThanTheDirectoryHolds",
     ZipArchiveBuilder()
         .local({"a1"})
         .central({"a1"})
         .central({"b1"})
         .end(endRecordWith(5, {}))
         .bytes(),
     {file(L"a1"), file(L"b1")},
     false},
    {"DirectoryBreakingOffBeforeTheEndRecord",
     ZipArchiveBuilder().local({"a1"}).central({"a1"}).raw("damaged").central({"b1"}).end().bytes(),
     {file(L"a1")},
     false},
    {"HeaderReachingIntoTheEndRecordEndsTheDirectory",
     ZipArchiveBuilder()
         .local({"a1"})
         .central({"a1"})
         .central([] {
             // The header claims a 40-byte comment that is not written. It needs 46 + 2 + 40 = 88
             // bytes but has 48 before the end record starts, so the walk stops after "a1" and the
             // scan is incomplete.
             CentralRecord record{"b1"};
             record.commentLength = 40;
             return record;
         }())
         .end(endRecordWith(2, {}))
         .bytes(),
     {file(L"a1")},
     false},
};

// No usable end record: the walk goes forward from the first byte and reports the entries whose
// local headers are there, with their sizes as the local headers (or descriptors) give them.
const ScanCase forwardCases[] = {
    {"CutBeforeTheDirectory",
     ZipArchiveBuilder().local({"a1", 0, "xyz"}).local({"b1", 0, "12345"}).bytes(),
     {file(L"a1", 3, 3), file(L"b1", 5, 5)},
     false},
    {"CutInsideTheDirectory",
     ZipArchiveBuilder().entries({{"a1"}, {"docs/"}}).cut(30).bytes(),
     {file(L"a1"), folder(L"docs/")},
     false},
    {"CutInsideTheEndRecord",
     ZipArchiveBuilder().entries({{"a1"}, {"b1"}}).cut(10).bytes(),
     {file(L"a1"), file(L"b1")},
     false},
    {"CutInsideTheData",
     ZipArchiveBuilder().local({"a1", 0, "xyz"}).local({"b1", 0, "12345"}).cut(2).bytes(),
     {file(L"a1", 3, 3), file(L"b1", 5, 5)},
     false},
    {"CutInsideALocalHeader",
     ZipArchiveBuilder().local({"a1"}).local({"b1"}).cut(10).bytes(),
     {file(L"a1")},
     false},
    {"CutInsideAName",
     ZipArchiveBuilder().local({"a1"}).local({"long-name.txt"}).cut(3).bytes(),
     {file(L"a1")},
     false},
    {"SignatureAlone", ZipArchiveBuilder().raw("PK\3\4").bytes(), {}, false},
    {"EmptyLocalName", ZipArchiveBuilder().local({""}).bytes(), {file(L"")}, false},
    {"EncryptionFromTheLocalHeader",
     ZipArchiveBuilder().local({"a1", KAV::encryptedFlag}).bytes(),
     {encryptedFile(L"a1")},
     false},
    {"Zip64LocalSizesJumpTheData",
     ZipArchiveBuilder()
         .raw(zip64LocalRecord("a1", hiddenRecord + "odd"))
         .raw(zip64LocalRecord("b1", "x"))
         .bytes(),
     {{L"a1", false, false, L"1980/00/00 0:0", 51, 51},
      {L"b1", false, false, L"1980/00/00 0:0", 1, 1}},
     false},
    {"DescriptorGivesTheSizes",
     ZipArchiveBuilder()
         .local({"a1", KAV::dataDescriptorFlag, "DATA", 0})
         .descriptor(true)
         .local({"b1"})
         .bytes(),
     {file(L"a1", 4, 4), file(L"b1")},
     false},
    {"DescriptorFoundPastRecordsInTheData",
     ZipArchiveBuilder()
         .local({"a1", KAV::dataDescriptorFlag, hiddenRecord + "PK\7\x08" + "xx", 0})
         .descriptor(true, hiddenRecord.size() + 6)
         .local({"b1"})
         .bytes(),
     {file(L"a1", 54, 54), file(L"b1")},
     false},
    {"DescriptorWithoutSignature",
     ZipArchiveBuilder()
         .local({"a1", KAV::dataDescriptorFlag, "DATA", 0})
         .descriptor(false)
         .local({"b1", KAV::dataDescriptorFlag, "DATA", 0})
         .descriptor(true)
         .bytes(),
     {file(L"a1", 4, 4), file(L"b1", 4, 4)},
     false},
    {"Zip64Descriptor",
     ZipArchiveBuilder()
         .local({"a1", KAV::dataDescriptorFlag, "DATA", 0})
         .descriptor(true, 4, true)
         .local({"b1"})
         .bytes(),
     {file(L"a1", 4, 4), file(L"b1")},
     false},
    {"CentralHeadersAreWalkedOverNotReported",
     ZipArchiveBuilder().local({"a1"}).central({"a1"}).central({"b1"}).local({"c1"}).bytes(),
     {file(L"a1"), file(L"c1")},
     false},
    {"Zip64EndRecordsAreReadAsRecords",
     ZipArchiveBuilder()
         .local({"a1"})
         .raw(oddZip64EndRecord())
         .raw(littleEndian(KAV::zip64EndLocatorSignature, 4) + std::string(16, '\0'))
         .local({"b1"})
         .bytes(),
     {file(L"a1"), file(L"b1")},
     false},
    {"UnknownBytesArePassedAtAnyLength",
     ZipArchiveBuilder()
         .local({"a1"})
         .raw("ABC")
         .local({"b1"})
         .raw(std::string(70000, 'P'))
         .local({"c1"})
         .bytes(),
     {file(L"a1"), file(L"b1"), file(L"c1")},
     false},
    {"EndRecordWhoseDirectoryIsOutsideTheFile",
     ZipArchiveBuilder()
         .local({"a1"})
         .central({"a1"})
         .end(endRecordWith(1, 48, 0x7FFFFF00))
         .bytes(),
     {file(L"a1")},
     false},
    {"NothingAfterAnEndRecordWithoutDirectory",
     ZipArchiveBuilder().local({"a1"}).end(endRecordWith(1, 48, 0x7FFFFF00)).local({"b1"}).bytes(),
     {file(L"a1")},
     false},
};

// Shared by the four tables below. Each has its own prefix, so the same case name may appear in
// two of them.
std::string caseName(const testing::TestParamInfo<ScanCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EntryKinds, ZipFileParserScan, testing::ValuesIn(entryKindCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Encryption, ZipFileParserScan, testing::ValuesIn(encryptionCases),
                         caseName);
// A wrong recorded size does no harm: two headers of 48 bytes each are listed although the end
// record says 32, and 900 for a single header is accepted too. A wrong count does matter: 5
// recorded against 2 found still reports both entries, but as incomplete. So does a gap: after
// "damaged" the walk does not search for the next header, and "b1" stays unreported.
INSTANTIATE_TEST_SUITE_P(Directory, ZipFileParserScan, testing::ValuesIn(directoryCases), caseName);
// An entry needs its whole local header and name, but not its data: with two bytes of "12345" cut
// off, "b1" is still reported with size 5. The search for a descriptor has to get past
// look-alikes: 48 bytes of hidden header, a bare descriptor signature and "xx" make 54 bytes, and
// only the descriptor giving 54 ends the data. An end record whose directory lies outside the file
// does not stop the entries before it from being reported, but nothing after it is.
INSTANTIATE_TEST_SUITE_P(Forward, ZipFileParserScan, testing::ValuesIn(forwardCases), caseName);

// A cut before the descriptor of an entry whose sizes follow its data leaves them unknown.
TEST(ZipFileParserForward, CutBeforeTheDescriptorLeavesTheSizesUnknown) {
    // A descriptor with signature and 32-bit sizes is 16 bytes: signature, CRC and two sizes.
    // Cutting 8 removes both sizes, so nothing is left that could confirm where the data of "b1"
    // ends.
    ScanRun run(ZipArchiveBuilder()
                    .local({"a1"})
                    .local({"b1", KAV::dataDescriptorFlag, "DATA", 0})
                    .descriptor(true)
                    .cut(8)
                    .bytes());
    ASSERT_TRUE(run.runToEnd());
    ASSERT_EQ(run.report().records.size(), 2u);
    // Known even though they are zero, because the local header of "a1" states them and no
    // descriptor is announced.
    EXPECT_TRUE(run.report().records[0].record.sizesKnown);
    EXPECT_FALSE(run.report().records[1].record.sizesKnown);
    for (const auto& recorded : run.report().records) {
        EXPECT_FALSE(recorded.record.fromCentralDirectory);
    }
    // The header of "a1" takes 30 bytes, its name 2 and its data none, so "b1" starts at 32. In a
    // forward walk the offset is where the header was found.
    EXPECT_EQ(run.report().records[1].record.localHeaderOffset, 32u);
    // The facts about the archive as a whole must agree with the single records on where the
    // entries came from.
    EXPECT_FALSE(run.report().facts.fromCentralDirectory);
}

// A DOS date packs the year since 1980 in 7 bits, the month in 4 and the day in 5. A DOS time
// packs the hour in 5 bits, the minute in 6 and the seconds, halved, in 5.
struct DateCase {
    const char* name;
    std::uint16_t date;
    std::uint16_t time;
    const wchar_t* text;
};

void PrintTo(const DateCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserDate : public testing::TestWithParam<DateCase> {};

// A file and a folder get the same stamp, since each kind must carry the date text.
TEST_P(ZipFileParserDate, GivesTheDateText) {
    ScanRun run(ZipArchiveBuilder()
                    .entries({{"a.txt", 0, 0, 0, GetParam().date, GetParam().time},
                              {"docs/", 0, 0, 0, GetParam().date, GetParam().time}})
                    .bytes());
    ASSERT_TRUE(run.runToEnd());
    ASSERT_EQ(run.report().entries.size(), 2u);
    EXPECT_EQ(run.report().entries[0].dateText, GetParam().text);
    EXPECT_EQ(run.report().entries[1].dateText, GetParam().text);
}

// 0x3A61 splits into 29, 3 and 1, which is 2009/03/01; 0x4C20 splits into 9, 33 and 0. 0x4C3F
// differs only in the seconds bits and gives the same text. Values outside the calendar are
// printed as stored: all bits set gives 1980 + 127 = 2107, month 15, day 31, hour 31 and minute
// 63.
const DateCase dateCases[] = {
    {"Sample", 0x3A61, 0x4C20, L"2009/03/01 9:33"},
    {"SecondsAreNotShown", 0x3A61, 0x4C3F, L"2009/03/01 9:33"},
    {"Zero", 0, 0, L"1980/00/00 0:0"},
    {"FirstDayOf1980", 0x0021, 0, L"1980/01/01 0:0"},
    {"AllBitsSetAreNotValidated", 0xFFFF, 0xFFFF, L"2107/15/31 31:63"},
    {"TwoDigitHourAndMinute", 0x5B9F, 0xBF7D, L"2025/12/31 23:59"},
};

INSTANTIATE_TEST_SUITE_P(DosDates, ZipFileParserDate, testing::ValuesIn(dateCases),
                         [](const testing::TestParamInfo<DateCase>& info) {
                             return std::string(info.param.name);
                         });

// The counters are updated before each file's hook; folders count nowhere.
TEST(ZipFileParserCounts, HooksSeeTheCountsIncludingTheirEntry) {
    // The encrypted folder sits between the files, so counting it in any total would shift the
    // values seen from there on.
    ScanRun run(ZipArchiveBuilder()
                    .entries({{"a1"},
                              {"b1", KAV::encryptedFlag},
                              {"d/", KAV::encryptedFlag},
                              {"c1"},
                              {"e1", KAV::encryptedFlag}})
                    .bytes());
    ASSERT_TRUE(run.runToEnd());
    // Each triple is files so far, encrypted ones and unencrypted ones, so the first is the sum of
    // the other two. "b1" moves {1, 0, 1} to {2, 1, 1}, "d/" sees that unchanged, and "c1" then
    // gives {3, 1, 2}.
    std::vector<SeenCounts> expected = {{1, 0, 1}, {2, 1, 1}, {2, 1, 1}, {3, 1, 2}, {4, 2, 2}};
    EXPECT_EQ(run.report().counts, expected);
}

} // namespace
