// Extraction into a real folder: hostile names against what lands on disk, existing files, links
// in the target, the archive itself, dates and attributes, passwords, cancelling, failed writes.
#include "extract/Extraction.h"
#include "tests/extract/ExtractTestSupport.h"
#include "tests/zip/TemporaryPath.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using namespace ExtractTesting;
using KAV::EntryOutcome;
using KAV::Extraction;
using KAV::ExtractionSummary;
namespace fs = std::filesystem;

// Each test works in its own scratch folder. The target inside it is not made by SetUp, so
// extraction has to create it, and a test can look at what lies beside it. `cancel` is handed over
// by address, which lets a client callback raise it in the middle of a run.
class ExtractionTest : public testing::Test {
protected:
    void SetUp() override { scratch.makeFolder(); }

    fs::path target() const { return scratch.path() / "target"; }
    // A new Extraction each time, so no password or used path carries over from an earlier call.
    // The client does carry over: its reports, questions and remaining passwords add up within a
    // test.
    ExtractionSummary extract(const std::wstring& archive) {
        Extraction extraction(client, &cancel);
        return extraction.extract(archive, archiveEntries(archive), target().wstring());
    }
    std::string contents(const std::string& relative) const {
        return readFile(target() / fs::u8path(relative));
    }

    ZipTesting::TemporaryPath scratch;
    RecordingClient client;
    std::atomic<bool> cancel{false};
};

// 251 letters and the 4 characters of ".txt" make 255, the longest part the mapper lets through.
const std::string longPart = std::string(251, 'p') + ".txt";

// The seconds since 1970 of a local date and time, as the system's time zone has them.
long long localSeconds(int year, int month, int day, int hour, int minute, int second) {
    // std::tm counts years from 1900 and months from 0, so June 2021 is stored as 121 and 5.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime find out itself whether daylight saving time applies on that
    // date; 0 would shift summer dates by an hour in zones that have it.
    local.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&local));
}

// A leading dot natively, the attribute on Windows.
bool isHidden(const fs::path& path) {
#ifdef _WIN32
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
#else
    return path.filename().string().front() == '.';
#endif
}

// Where each hostile entry lands, by the index it holds.
const std::map<std::string, std::string> hostileTree = {
    {"x", "0\n"},
    {"a/x", "1\n"},
    {"etc/x", "2\n"},
    {"host/share/x", "5\n"},
    {"y", "6\n"},
    {"a.txt_stream", "7\n"},
    {"_CON", "8\n"},
    {"_aux.txt", "9\n"},
    {"_nul.tar.gz", "10\n"},
    {"x__", "11\n"},
    {longPart, "12\n"},
    {"A.txt", "13\n"},
    {"q_u_e_s_t_i_o_n.txt", "15\n"},
    {"link-out", "../../outside.txt"},
};

TEST_F(ExtractionTest, HostileNamesLandInsideTheTargetInAFormWindowsTakes) {
    ExtractionSummary summary = extract(extractFixture("hostile.zip"));
    EXPECT_TRUE(summary.stopReason.empty());
    EXPECT_EQ(summary.done, hostileTree.size());
    EXPECT_EQ(summary.failed, 0u);
    // "C:\x" and "C:x" land on "x", "a.txt" on "A.txt": found by the names, not written,
    // reported.
    EXPECT_EQ(summary.notTested, 3u);
    EXPECT_EQ(summary.skipped, 0u);
    for (const wchar_t* taken : {L"C:\\x", L"C:x", L"a.txt"}) {
        EXPECT_EQ(client.reports[taken].outcome, EntryOutcome::notTested);
    }
    EXPECT_EQ(treeBelow(scratch.path()).front(), "target");
    std::vector<std::string> expected = {"a", "etc", "host", "host/share"};
    for (const auto& [path, text] : hostileTree) {
        expected.push_back(path);
        EXPECT_EQ(contents(path), text) << path;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(treeBelow(target()), expected);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target() / "link-out")));
    EXPECT_EQ(client.reports[L"CON"].path, L"_CON");
    EXPECT_FALSE(client.reports[L"CON"].notes.empty());
}

// Replacing is for files that were there before the run: a later entry of the same path is
// never written, nor asked about.
TEST_F(ExtractionTest, ALaterEntryOfOnePathNeverReplacesTheFirstEvenWhenTheClientReplaces) {
    client.existing = RecordingClient::ExistingFile::replace;
    ExtractionSummary summary = extract(extractFixture("hostile.zip"));
    EXPECT_EQ(summary.notTested, 3u);
    EXPECT_EQ(contents("x"), "0\n");
    EXPECT_EQ(contents("A.txt"), "13\n");
    EXPECT_TRUE(client.existingQuestions.empty());
    EXPECT_FALSE(fs::exists(target() / "a.txt") &&
                 !fs::equivalent(target() / "a.txt", target() / "A.txt"));
}

// Each entry that is not written is reported with its reason and counted as not extracted,
// whether existing files are kept or replaced; a file there before the run is the client's.
TEST_F(ExtractionTest, EveryEntryNotWrittenIsReportedWithItsReason) {
    const std::map<std::wstring, std::wstring> notWritten = {
        {L"report/2024.txt", L"an earlier entry took this path as a file or folder"},
        {L"link/through.txt", L"an earlier entry took this path as a file or folder"},
        {L"README.TXT", L"an earlier entry has the same name, by letter case or once made safe"},
        {L"..", L"nothing of the name is left once made safe"},
    };
    for (const auto answer :
         {RecordingClient::ExistingFile::skip, RecordingClient::ExistingFile::replace}) {
        SCOPED_TRACE(answer == RecordingClient::ExistingFile::skip ? "skip" : "replace");
        fs::remove_all(target());
        fs::create_directories(target());
        { std::ofstream(target() / "good.txt") << "there before"; }
        client.existing = answer;
        client.existingQuestions.clear();
        ExtractionSummary summary = extract(extractFixture("not-written.zip"));
        EXPECT_TRUE(summary.stopReason.empty());
        EXPECT_EQ(summary.notTested, notWritten.size());
        EXPECT_EQ(summary.failed, 0u);
        for (const auto& [name, reason] : notWritten) {
            EXPECT_EQ(client.reports[name].outcome, EntryOutcome::notTested) << name;
            EXPECT_EQ(client.reports[name].reason, reason) << name;
        }
        EXPECT_EQ(client.reports[L"README.TXT"].path, L"Readme.txt");
        EXPECT_EQ(client.existingQuestions, std::vector<std::wstring>{L"good.txt"});
        const bool kept = answer == RecordingClient::ExistingFile::skip;
        EXPECT_EQ(summary.skipped, kept ? 1u : 0u);
        EXPECT_EQ(summary.done, kept ? 3u : 4u);
        EXPECT_EQ(contents("good.txt"), kept ? "there before" : "written\n");
        EXPECT_EQ(contents("report"), "the report\n");
        EXPECT_EQ(contents("link"), "report");
        EXPECT_EQ(contents("Readme.txt"), "first\n");
        EXPECT_EQ(treeBelow(target()),
                  (std::vector<std::string>{"Readme.txt", "good.txt", "link", "report"}));
    }
}

// Three runs over one target: the first keeps the file put there by hand, the second replaces it
// and the first run's files, the third is cancelled at the question. Each run builds on what the
// one before left.
TEST_F(ExtractionTest, ExistingFilesAreKeptOrReplacedAsTheClientSays) {
    fs::create_directories(target() / "docs");
    { std::ofstream(target() / "a.txt") << "keep"; }
    ExtractionSummary kept = extract(archiveFixture("infozip-plain.zip"));
    EXPECT_EQ(kept.skipped, 1u);
    EXPECT_EQ(client.reports[L"a.txt"].reason, L"the file is there already");
    EXPECT_EQ(contents("a.txt"), "keep");
    // Skipping one file does not hold back the others.
    EXPECT_EQ(contents("docs/long.txt").size(), 2401u);

    client.existing = RecordingClient::ExistingFile::replace;
    // Without write permission on the old file, the replacement has to succeed on a read-only one
    // as well.
    fs::permissions(target() / "a.txt", fs::perms::owner_write, fs::perm_options::remove);
    ExtractionSummary replaced = extract(archiveFixture("infozip-plain.zip"));
    EXPECT_EQ(replaced.skipped, 0u);
    EXPECT_EQ(replaced.failed, 0u);
    EXPECT_EQ(contents("a.txt"), "hello world\n");
    for (const auto& path : treeBelow(target())) {
        EXPECT_EQ(path.find(".kav"), std::string::npos) << "a temporary file is left: " << path;
    }

    // The files from the second run are still there, so the question is sure to come up.
    client.existing = RecordingClient::ExistingFile::cancel;
    ExtractionSummary cancelled = extract(archiveFixture("infozip-plain.zip"));
    EXPECT_TRUE(cancelled.cancelled);
}

// Keep both writes the entry beside the file there, under the first numbered name not taken.
TEST_F(ExtractionTest, KeepBothWritesTheEntryUnderTheFirstFreeNumberedName) {
    fs::create_directories(target() / "docs");
    { std::ofstream(target() / "a.txt") << "there"; }
    { std::ofstream(target() / "a (2).txt") << "there too"; }
    client.existing = RecordingClient::ExistingFile::keepBoth;
    ExtractionSummary summary = extract(archiveFixture("infozip-plain.zip"));
    EXPECT_EQ(summary.skipped, 0u);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_EQ(contents("a.txt"), "there");
    EXPECT_EQ(contents("a (2).txt"), "there too");
    EXPECT_EQ(contents("a (3).txt"), "hello world\n");
    EXPECT_EQ(client.reports[L"a.txt"].path, L"a (3).txt");
}

// The totals are known before the first entry: a question put then shows them beside it.
TEST_F(ExtractionTest, TheTotalsAreReportedBeforeTheFirstQuestion) {
    fs::create_directories(target());
    { std::ofstream(target() / "a.txt") << "there"; }
    extract(archiveFixture("infozip-plain.zip"));
    ASSERT_EQ(client.progressWhenAsked.size(), 1u);
    EXPECT_EQ(client.progressWhenAsked[0].entryCount, 4u);
    EXPECT_EQ(client.progressWhenAsked[0].byteCount, 12u + 6u + 2401u);
}

// The archive lies in the target and has an entry of its own name, so that entry maps onto the
// file being read. Replacing it would pull away the data still to be read. The entry fails
// although the client answers replace, and the rest are still extracted.
TEST_F(ExtractionTest, TheArchiveBeingReadIsNeverReplaced) {
    fs::create_directories(target());
    fs::copy_file(fs::path(extractFixture("self.zip")), target() / "self.zip");
    std::string before = readFile(target() / "self.zip");
    client.existing = RecordingClient::ExistingFile::replace;
    ExtractionSummary summary = extract((target() / "self.zip").wstring());
    EXPECT_EQ(readFile(target() / "self.zip"), before);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_EQ(client.reports[L"self.zip"].reason, L"it is the archive being read");
    EXPECT_EQ(contents("other.txt"), "other\n");
}

// A split set whose entries are named as its parts, extracted into its own folder with replace, on
// one worker and on several: no part is replaced, each such entry is refused, the others come out,
// and the set reads whole afterwards.
TEST_F(ExtractionTest, NoPartOfTheSplitSetBeingReadIsReplaced) {
    const std::vector<std::string> parts = {"split-self.z01", "split-self.z02", "split-self.zip"};
    for (unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        fs::remove_all(target());
        fs::create_directories(target());
        std::vector<std::string> before;
        for (const std::string& part : parts) {
            fs::copy_file(fs::path(extractFixture(part.c_str())), target() / part);
            before.push_back(readFile(target() / part));
        }
        const std::wstring last = (target() / "split-self.zip").wstring();
        RecordingClient replacing;
        replacing.existing = RecordingClient::ExistingFile::replace;
        Extraction extraction(replacing, &cancel, workers);
        ExtractionSummary summary =
            extraction.extract(last, archiveEntries(last), target().wstring());
        EXPECT_EQ(summary.failed, 3u);
        EXPECT_EQ(summary.done, 2u);
        for (std::size_t index = 0; index < parts.size(); ++index) {
            EXPECT_TRUE(readFile(target() / parts[index]) == before[index])
                << parts[index] << " was replaced";
            EXPECT_EQ(replacing.reports[fs::path(parts[index]).wstring()].reason,
                      L"it is the archive being read");
        }
        EXPECT_EQ(contents("other.txt"), "other\n");
        EXPECT_EQ(contents("random.bin").size(), 150000u);
        ExtractionSummary tested = Extraction(replacing).test(last, archiveEntries(last));
        EXPECT_EQ(tested.done, 5u);
        EXPECT_EQ(tested.failed, 0u);
    }
}

TEST_F(ExtractionTest, PathsLongerThanMaxPathAreWrittenWhole) {
    ExtractionSummary summary = extract(extractFixture("long-path.zip"));
    EXPECT_EQ(summary.done, 1u);
    // 100 + 1 + 100 + 1 + 124 gives 326 characters below the target, more than the 260 of
    // MAX_PATH, while no single part exceeds 255 and needs shortening.
    fs::path expected =
        fs::path(std::string(100, 'd')) / std::string(100, 'e') / (std::string(120, 'f') + ".txt");
#ifdef _WIN32
    // The prefix lifts the MAX_PATH limit for the test's own read. Windows takes a path behind it
    // literally, so it has to be absolute.
    fs::path whole(L"\\\\?\\" + fs::absolute(target() / expected).wstring());
#else
    fs::path whole = target() / expected;
#endif
    EXPECT_EQ(readFile(whole), "far down\n");
}

// The longest name a record holds, 32,767 folders deep: too long for Windows in both builds.
TEST_F(ExtractionTest, ANameTooLongForWindowsFailsAloneWithItsReason) {
    ExtractionSummary summary = extract(extractFixture("deep-name.zip"));
    EXPECT_TRUE(summary.stopReason.empty());
    EXPECT_EQ(summary.done, 2u);
    EXPECT_EQ(summary.failed, 1u);
    std::wstring name;
    for (int depth = 0; depth < 32767; ++depth) {
        name += L"a/";
    }
    const KAV::EntryReport& deep = client.reports[name + L"z"];
    EXPECT_EQ(deep.outcome, EntryOutcome::failed);
    EXPECT_EQ(deep.reason.rfind(L"the path is too long for Windows (65535 characters", 0), 0u)
        << fs::path(deep.reason).u8string();
    EXPECT_EQ(treeBelow(target()), (std::vector<std::string>{"after.txt", "before.txt"}));
    EXPECT_EQ(contents("after.txt"), "after\n");
}

// Natively it is written folder by folder; under Wine it is past the host's 4,096 bytes.
TEST_F(ExtractionTest, APathTooLongForTheSystemFailsItsEntryAlone) {
    ExtractionSummary summary = extract(extractFixture("deep-path.zip"));
    EXPECT_TRUE(summary.stopReason.empty()) << summary.stopReason;
    EXPECT_EQ(contents("before.txt"), "before\n");
    EXPECT_EQ(contents("after.txt"), "after\n");
    for (const auto& [name, report] : client.reports) {
        EXPECT_TRUE(report.outcome == EntryOutcome::done ||
                    report.reason.find(L"the path is too long for this system") == 0)
            << report.reason;
    }
}

// Until it is whole, the file being written has a hidden temporary name in its folder.
TEST_F(ExtractionTest, AFileTakesItsNameOnlyWhenWhole) {
    std::vector<std::string> whileWriting;
    bool hidden = false;
    client.progressSeen = [&](const KAV::ExtractionProgress& progress) {
        if (progress.entriesDone == 1 && progress.bytesDone > 100000 && whileWriting.empty()) {
            whileWriting = treeBelow(target());
            hidden = isHidden(target() / whileWriting.front());
        }
    };
    extract(extractFixture("pieces.zip"));
    EXPECT_EQ(whileWriting, (std::vector<std::string>{".kav2.tmp", "first.txt"}));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(treeBelow(target()),
              (std::vector<std::string>{"deflated.bin", "first.txt", "stored.bin"}));
    EXPECT_FALSE(isHidden(target() / "deflated.bin"));
}

TEST_F(ExtractionTest, FilesTakeTheirEntrysTimeAndReadOnlyAttribute) {
    extract(extractFixture("infozip-read-only.zip"));
    // The epoch of the file clock is not fixed by C++17, so its count cannot be compared with Unix
    // time. The file's distance from the file clock's "now" is added to the system clock's "now"
    // instead.
    auto seconds = [](const fs::path& path) {
        auto time = fs::last_write_time(path);
        return std::chrono::duration_cast<std::chrono::seconds>(
                   time - fs::file_time_type::clock::now() +
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // 2009-03-01 09:33:10 UTC, from the 0x5455 field; the clocks' difference costs a second at
    // most.
    EXPECT_NEAR(seconds(target() / "a.txt"), 1235899990, 1);
    EXPECT_EQ(fs::status(target() / "a.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);
    // The second file stays writable, which shows that the attribute is taken per entry and not
    // for the whole archive.
    EXPECT_NE(fs::status(target() / "docs/long.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);

    // Without that field the DOS date and time are local time: 2021-06-07 08:09:10. Windows
    // removes no read-only file.
    fs::permissions(target() / "a.txt", fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(target());
    extract(extractFixture("self.zip"));
    EXPECT_NEAR(seconds(target() / "other.txt"), localSeconds(2021, 6, 7, 8, 9, 10), 1);

    // A folder takes its entry's time once the files in it are written: 2001-02-03 04:05:06 local.
    extract(archiveFixture("python-utf8.zip"));
    EXPECT_NEAR(seconds(target() / fs::u8path("日本語")), localSeconds(2001, 2, 3, 4, 5, 6), 1);
}

// One Extraction object runs twice. The queue holds a single password, so a second question would
// find none and the entries would fail; one recorded question shows that the first answer was
// kept. The reason given for the skips is the file on disk, not a clash with the paths of the
// first run.
TEST_F(ExtractionTest, ARunAfterAnotherKeepsThePasswordButNotThePathsGiven) {
    client.passwords = {fixturePassword};
    Extraction extraction(client);
    std::wstring archive = extractFixture("infozip-encrypted-deflated.zip");
    EXPECT_EQ(extraction.extract(archive, archiveEntries(archive), target().wstring()).done, 3u);
    ExtractionSummary again =
        extraction.extract(archive, archiveEntries(archive), target().wstring());
    EXPECT_EQ(again.skipped, 3u);
    EXPECT_EQ(client.reports[L"a.txt"].reason, L"the file is there already");
    EXPECT_EQ(client.passwordQuestions.size(), 1u);
}

TEST_F(ExtractionTest, ATimeNoFileSystemTakesLeavesTheFileItsWritingTime) {
    std::wstring archive = archiveFixture("infozip-plain.zip");
    std::vector<KAV::ExtractionEntry> entries = archiveEntries(archive);
    // Half the 64-bit range in seconds is about 4.6e18 either way. Turned into nanoseconds, or
    // added to another clock's epoch in fine ticks, it no longer fits in 64 bits, so the
    // conversion has to be checked before it is made.
    for (std::int64_t seconds : {INT64_MAX / 2, INT64_MIN / 2}) {
        for (auto& entry : entries) {
            entry.record.hasUtcModifiedTime = true;
            entry.record.utcModifiedTime = seconds;
        }
        // Clears the files of the round before, which would otherwise be skipped. In the first
        // round there is no target, and remove_all accepts that.
        fs::remove_all(target());
        ExtractionSummary summary =
            Extraction(client).extract(archive, entries, target().wstring());
        EXPECT_TRUE(summary.stopReason.empty());
        EXPECT_EQ(summary.failed, 0u);
        EXPECT_EQ(contents("a.txt"), "hello world\n");
    }
}

TEST_F(ExtractionTest, AsksForThePasswordAgainAfterAWrongOne) {
    // Traditional encryption, and WinZip's AES as 7-Zip (AE-2) and bsdtar (AE-1) write it.
    struct Case {
        const char* archive;
        std::size_t done;
    };
    for (const Case& example : {Case{"infozip-encrypted-deflated.zip", 3},
                                Case{"aes-7z-aes256.zip", 7}, Case{"aes-bsdtar-aes256.zip", 4}}) {
        SCOPED_TRACE(example.archive);
        fs::remove_all(target());
        client = RecordingClient{};
        client.passwords = {"wrong", fixturePassword};
        ExtractionSummary summary = extract(extractFixture(example.archive));
        EXPECT_EQ(summary.done, example.done);
        EXPECT_EQ(client.passwordQuestions, (std::vector<bool>{false, true}));
        EXPECT_EQ(contents("a.txt"), "hello world\n");
    }
}

// Once the queue is empty the client answers with its default, none, and each of the three entries
// counts as failed.
TEST_F(ExtractionTest, AWrongPasswordWithNoOtherFailsTheEntriesAndLeavesNoFile) {
    client.passwords = {"wrong"};
    ExtractionSummary summary = extract(extractFixture("infozip-encrypted-stored.zip"));
    EXPECT_EQ(summary.failed, 3u);
    EXPECT_EQ(client.reports[L"a.txt"].reason, L"wrong password");
    EXPECT_FALSE(fs::exists(target() / "a.txt"));
}

// One cancelled question settles all three encrypted entries, which count as not tested rather
// than failed. The run itself goes on, so the folder is still made.
TEST_F(ExtractionTest, ACancelledPasswordSkipsTheEncryptedEntries) {
    client.lastAnswer = RecordingClient::PasswordAnswer::cancel;
    ExtractionSummary summary = extract(extractFixture("7z-zipcrypto.zip"));
    EXPECT_EQ(summary.notTested, 3u);
    EXPECT_EQ(client.passwordQuestions.size(), 1u);
    EXPECT_EQ(treeBelow(target()), std::vector<std::string>{"docs"});
}

TEST_F(ExtractionTest, CancelRemovesTheEntryBeingWrittenAndKeepsThoseDone) {
    // Called from inside the run. One entry done and more than 100000 bytes in total means that
    // the second entry is partly written, since the first holds only 6 bytes.
    client.progressSeen = [&](const KAV::ExtractionProgress& progress) {
        if (progress.entriesDone == 1 && progress.bytesDone > 100000) {
            cancel = true;
        }
    };
    ExtractionSummary summary = extract(extractFixture("pieces.zip"));
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.done, 1u);
    EXPECT_EQ(treeBelow(target()), std::vector<std::string>{"first.txt"});
    EXPECT_EQ(client.lastProgress.entryCount, 3u);
    // The totals cover the whole archive, entries never reached included: 6 + 1048576 + 150000 =
    // 1198582 bytes.
    EXPECT_EQ(client.lastProgress.byteCount, 6u + (1u << 20) + 150000u);
}

TEST_F(ExtractionTest, TestingWritesNothingAndCountsEachOutcome) {
    Extraction extraction(client);
    std::wstring archive = extractFixture("damaged.zip");
    ExtractionSummary summary = extraction.test(archive, archiveEntries(archive));
    EXPECT_EQ(summary.done, 1u);
    EXPECT_EQ(summary.failed, 3u);
    EXPECT_EQ(client.reports[L"cut.txt"].reason, L"data cut short");
    EXPECT_FALSE(fs::exists(target()));

    std::wstring implode = extractFixture("refused-implode.zip");
    ExtractionSummary refused = extraction.test(implode, archiveEntries(implode));
    EXPECT_EQ(refused.notTested, 1u);
    EXPECT_EQ(refused.done, 1u);
}

TEST_F(ExtractionTest, AnEntryOnlyAForwardWalkFindsWithAnEmptyNameAndNoSizesIsReported) {
    std::wstring archive = extractFixture("forward-walk-empty-name.zip");
    std::vector<KAV::ExtractionEntry> entries = archiveEntries(archive);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].record.sizesKnown);
    ExtractionSummary extracted = extract(archive);
    EXPECT_EQ(extracted.notTested, 1u);
    EXPECT_TRUE(treeBelow(target()).empty());
    ExtractionSummary tested = Extraction(client).test(archive, entries);
    EXPECT_EQ(tested.failed, 1u);
    EXPECT_EQ(client.reports[L""].reason, L"data cut short");
}

#ifndef _WIN32

// A link can stand in two places. As a folder on the way ("a") it would lead the file out of the
// target, so the entry fails. As the last part ("y") it is replaced and the file it points to
// stays as it was. Answering replace matters, since a kept "y" would prove nothing.
TEST_F(ExtractionTest, LinksInsideTheTargetAreNotFollowed) {
    fs::create_directories(target());
    fs::create_directories(scratch.path() / "outside");
    fs::create_directory_symlink(scratch.path() / "outside", target() / "a");
    { std::ofstream(scratch.path() / "victim.txt") << "untouched"; }
    fs::create_symlink(scratch.path() / "victim.txt", target() / "y");
    client.existing = RecordingClient::ExistingFile::replace;
    ExtractionSummary summary = extract(extractFixture("hostile.zip"));
    EXPECT_TRUE(fs::is_empty(scratch.path() / "outside"));
    EXPECT_EQ(client.reports[L"a/../../x"].outcome, EntryOutcome::failed);
    EXPECT_EQ(client.reports[L"a/../../x"].reason,
              L"folder \"a\" is a link or junction, not followed");
    EXPECT_EQ(readFile(scratch.path() / "victim.txt"), "untouched");
    // The link named like the entry is replaced by the file itself.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target() / "y")));
    EXPECT_EQ(contents("y"), "6\n");
    // A refused folder fails its own entry only and does not stop the run.
    EXPECT_TRUE(summary.stopReason.empty());
}

// A file size limit makes the write fail as a full disk would: early in the 1 MiB entry, and in
// its last bytes, which its writing thread writes after the entry is decoded.
TEST_F(ExtractionTest, AFailedWriteStopsAndRemovesTheHalfWrittenFile) {
    for (rlim_t limit : {rlim_t{200000}, rlim_t{(1 << 20) - 1000}}) {
        SCOPED_TRACE(limit);
        fs::remove_all(target());
        struct rlimit original;
        getrlimit(RLIMIT_FSIZE, &original);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = original;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        ExtractionSummary summary = extract(extractFixture("pieces.zip"));
        setrlimit(RLIMIT_FSIZE, &original);
        std::signal(SIGXFSZ, previous);
        EXPECT_NE(summary.stopReason.find(L"cannot write deflated.bin: File too large"),
                  std::wstring::npos);
        EXPECT_EQ(summary.failed, 1u);
        EXPECT_EQ(treeBelow(target()), std::vector<std::string>{"first.txt"});
    }
}

#endif

} // namespace
