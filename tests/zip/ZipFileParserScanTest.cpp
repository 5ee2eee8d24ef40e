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
using ZipTesting::littleEndian;
using ZipTesting::ReportedEntry;
using ZipTesting::ScanRun;
using ZipTesting::SeenCounts;
using ZipTesting::zip64Extra;
using ZipTesting::ZipArchiveBuilder;
using ScanEnd = KAV::ZipFileParser::ScanEnd;

constexpr const wchar_t* sampleDateText = L"2009/03/01 9:33";
constexpr const char* completedLine = "Completed\n";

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

CentralRecord withExtraLength(const std::string& name, std::uint16_t length) {
    CentralRecord record{name};
    record.extraLength = length;
    return record;
}

CentralRecord withCommentLength(const std::string& name, std::uint16_t length) {
    CentralRecord record{name};
    record.commentLength = length;
    return record;
}

// Most names here have two bytes, which makes every record a multiple of four bytes long, so the
// four-byte walk over unknown bytes stays in step with the records.
const std::string hiddenRecord = centralRecordBytes({"zz"});

// A local header whose sizes are in a ZIP64 extra field, as Info-ZIP writes for piped input.
std::string zip64LocalRecord(const std::string& name, const std::string& data) {
    std::string extra = zip64Extra({data.size(), data.size()});
    return littleEndian(KAV::localFileHeaderSignature, 4) + littleEndian(45, 2) +
           std::string(8, '\0') + littleEndian(0, 4) + littleEndian(KAV::zip64SizeMarker, 4) +
           littleEndian(KAV::zip64SizeMarker, 4) + littleEndian(name.size(), 2) +
           littleEndian(extra.size(), 2) + name + extra + data;
}

// The walk reads the first word of an unknown run itself and passes the rest in steps.
constexpr std::size_t stepWords = KAV::ZipFileParser::unknownWordsPerStep;

std::string unknownWords(std::size_t count) {
    return std::string(count * KAV::signatureLength, 'x');
}

// Words that each hold the first byte of a signature, or "PK", somewhere, and together hold whole
// signatures off the four-byte step: none of them is a record.
std::string signatureLikeWords(std::size_t groups) {
    const std::string group("PK\1\1" "xPK\1" "xxPK" "\1\2xP" "K\5\6x", 20);
    std::string words;
    for (std::size_t index = 0; index < groups; ++index) {
        words += group;
    }
    return words;
}

struct ScanCase {
    const char* name;
    std::vector<std::uint8_t> archive;
    std::vector<ReportedEntry> entries;
    bool completed;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const ScanCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserScan : public testing::TestWithParam<ScanCase> {};

// A walk that reaches the end record is complete; one whose data runs out first is incomplete.
TEST_P(ZipFileParserScan, ReportsTheCentralEntries) {
    ScanRun run(GetParam().archive);
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.report().entries, GetParam().entries);
    EXPECT_EQ(run.output(), GetParam().completed ? completedLine : "");
    EXPECT_EQ(run.report().scanEnds,
              std::vector<ScanEnd>{GetParam().completed ? ScanEnd::complete : ScanEnd::incomplete});
    EXPECT_EQ(run.report().scanEndThreadId, run.threadId());
    EXPECT_TRUE(run.report().destroyed);
}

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

const ScanCase walkCases[] = {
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
    {"Zip64LocalSizesJumpTheData",
     ZipArchiveBuilder()
         .raw(zip64LocalRecord("a1", hiddenRecord + "odd"))
         .raw(zip64LocalRecord("b1", "x"))
         .central({"a1"})
         .central({"b1"})
         .end()
         .bytes(),
     {file(L"a1"), file(L"b1")},
     true},
    {"CompressedDataIsJumped",
     ZipArchiveBuilder().local({"a1", 0, hiddenRecord}).central({"a1"}).end().bytes(),
     {file(L"a1")},
     true},
    {"DescriptorFlagFindsTheDescriptorSignature",
     ZipArchiveBuilder()
         .local({"a1", KAV::dataDescriptorFlag, hiddenRecord, 0})
         .descriptor(true)
         .central({"a1"})
         .end()
         .bytes(),
     {file(L"a1")},
     true},
    {"DescriptorWithoutSignatureIsWalkedOver",
     ZipArchiveBuilder()
         .local({"a1", KAV::dataDescriptorFlag, "DATA", 0})
         .descriptor(false)
         .central({"a1"})
         .end()
         .bytes(),
     {file(L"a1")},
     true},
    {"DescriptorWithoutSignatureJumpsToTheNextSignature",
     ZipArchiveBuilder()
         .local({"a1", KAV::dataDescriptorFlag, hiddenRecord, 0})
         .descriptor(false)
         .local({"b1", KAV::dataDescriptorFlag, "DATA", 0})
         .descriptor(true)
         .central({"a1"})
         .central({"b1"})
         .end()
         .bytes(),
     {file(L"a1"), file(L"b1")},
     true},
    {"UnknownBytesAreWalkedInFours",
     ZipArchiveBuilder()
         .local({"a1"})
         .raw("ABCD")
         .central({"a1"})
         .raw("EFGHIJKL")
         .central({"b1"})
         .end()
         .bytes(),
     {file(L"a1"), file(L"b1")},
     true},
    // Long runs are stepped over in parts, with a look at the queue in between; no record right
    // after a part is missed, and none inside the data is found.
    {"LongRunsOfUnknownBytesAreWalkedInFours",
     ZipArchiveBuilder()
         .local({"a1"})
         .raw(unknownWords(stepWords - 1))
         .central({"a1"})
         .raw(unknownWords(stepWords))
         .central({"b1"})
         .raw(unknownWords(stepWords + 1))
         .central({"c1"})
         .raw(unknownWords(2 * (stepWords + 1)))
         .central({"d1"})
         .raw(unknownWords(25 * stepWords) + "AB" + hiddenRecord + "CD")
         .end()
         .bytes(),
     {file(L"a1"), file(L"b1"), file(L"c1"), file(L"d1")},
     true},
    {"RecordOffTheFourByteStepIsNotFound",
     ZipArchiveBuilder()
         .local({"a1"})
         .raw("AB")
         .central({"a1"})
         .raw("CD")
         .central({"b1"})
         .end()
         .bytes(),
     {file(L"b1")},
     true},
    {"UnknownBytesLikeSignaturesAreWalkedInFours",
     ZipArchiveBuilder()
         .local({"a1"})
         .raw(signatureLikeWords(stepWords / 5 + 2))
         .central({"a1"})
         .raw(signatureLikeWords(3) + "AB" + hiddenRecord + "CD")
         .central({"b1"})
         .raw("xxxP")
         .end()
         .bytes(),
     {file(L"a1"), file(L"b1")},
     true},
    {"NothingAfterTheFirstEndRecordIsRead",
     ZipArchiveBuilder().entries({{"a1"}}).central({"b1"}).end().bytes(),
     {file(L"a1")},
     true},
    {"NoEndRecordRunsOutOfData",
     ZipArchiveBuilder().local({"a1"}).central({"a1"}).bytes(),
     {file(L"a1")},
     false},
    {"SignatureAlone", ZipArchiveBuilder().raw("PK\3\4").bytes(), {}, false},
};

const ScanCase truncationCases[] = {
    // The cut header reads as all zero: an entry without name, date or sizes.
    {"CentralHeaderCutInItsFixedPart",
     ZipArchiveBuilder().local({"a1"}).central({"a1"}).cut(24).bytes(),
     {{L"", false, false, L"1980/00/00 0:0", 0, 0}},
     false},
    {"NameRunningPastTheEndGivesTheBytesThatRemain",
     ZipArchiveBuilder().local({"a1"}).central({"abcdefgh"}).cut(5).bytes(),
     {file(L"abc")},
     false},
    {"CutNameEndingInSlashIsAFolder",
     ZipArchiveBuilder().local({"a1"}).central({"docs/readme"}).cut(6).bytes(),
     {folder(L"docs/")},
     false},
    {"ExtraFieldPastTheEndIsNotSkipped",
     ZipArchiveBuilder().local({"a1"}).central(withExtraLength("a1", 1000)).end().bytes(),
     {file(L"a1")},
     true},
    {"CommentPastTheEndIsNotSkipped",
     ZipArchiveBuilder().local({"a1"}).central(withCommentLength("a1", 1000)).end().bytes(),
     {file(L"a1")},
     true},
    {"CompressedSizePastTheEndIsNotSkipped",
     ZipArchiveBuilder().local({"a1", 0, "", 0xFFFFFFFF}).central({"a1"}).end().bytes(),
     {file(L"a1")},
     true},
    {"LocalHeaderCutInItsFixedPart", ZipArchiveBuilder().local({"a1"}).cut(20).bytes(), {}, false},
    {"DescriptorCut",
     ZipArchiveBuilder()
         .local({"a1", KAV::dataDescriptorFlag, "", 0})
         .descriptor(true)
         .cut(7)
         .bytes(),
     {},
     false},
    {"EndRecordCutInItsFixedPart",
     ZipArchiveBuilder().entries({{"a1"}}).cut(12).bytes(),
     {file(L"a1")},
     true},
    {"EndRecordCommentPastTheEnd",
     ZipArchiveBuilder().local({"a1"}).central({"a1"}).end(500, "short").bytes(),
     {file(L"a1")},
     true},
};

std::string caseName(const testing::TestParamInfo<ScanCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EntryKinds, ZipFileParserScan, testing::ValuesIn(entryKindCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Encryption, ZipFileParserScan, testing::ValuesIn(encryptionCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Walk, ZipFileParserScan, testing::ValuesIn(walkCases), caseName);
INSTANTIATE_TEST_SUITE_P(Truncation, ZipFileParserScan, testing::ValuesIn(truncationCases),
                         caseName);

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
    ScanRun run(ZipArchiveBuilder()
                    .entries({{"a1"},
                              {"b1", KAV::encryptedFlag},
                              {"d/", KAV::encryptedFlag},
                              {"c1"},
                              {"e1", KAV::encryptedFlag}})
                    .bytes());
    ASSERT_TRUE(run.runToEnd());
    std::vector<SeenCounts> expected = {{1, 0, 1}, {2, 1, 1}, {2, 1, 1}, {3, 1, 2}, {4, 2, 2}};
    EXPECT_EQ(run.report().counts, expected);
}

} // namespace
