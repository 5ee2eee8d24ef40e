// Extraction on several workers against the same run on one: the same tree, bytes, times,
// reports in directory order and summary over every fixture and over entries whose dictionaries
// do not fit the run's budget together; and a cancel, a question and a failed write in the middle
// of a run on several workers.
#include "extract/CollectingParser.h"
#include "extract/Extraction.h"
#include "foundation/StringConverter.h"
#include "tests/extract/ExtractTestSupport.h"
#include "tests/zip/TemporaryPath.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipRecords.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <lzma.h>
#include <thread>
#include <zlib.h>
#include <zstd.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using namespace ExtractTesting;
using KAV::EntryOutcome;
using KAV::Extraction;
using KAV::ExtractionEntry;
using KAV::ExtractionSummary;
namespace fs = std::filesystem;

constexpr unsigned severalWorkers = 4;
// Fixtures that unpack to more than this (sparse entries of gigabytes) are left to zipscan's
// extraction test, which tests them on several workers.
constexpr std::uint64_t largestExtracted = 64 << 20;

std::string summaryText(const ExtractionSummary& summary) {
    return std::to_string(summary.done) + " done, " + std::to_string(summary.failed) + " failed, " +
           std::to_string(summary.notTested) + " not tested, " + std::to_string(summary.skipped) +
           " skipped" + (summary.cancelled ? ", cancelled" : "") +
           (summary.stopReason.empty() ? "" : ", stopped: " + KAV::toUtf8(summary.stopReason));
}

// Each report as one line, in the order the client got them.
std::vector<std::string> reportLines(const RecordingClient& client) {
    std::vector<std::string> lines;
    for (const auto& name : client.reportOrder) {
        const KAV::EntryReport& report = client.reports.at(name);
        std::wstring line = name + L": " + std::to_wstring(static_cast<int>(report.outcome)) +
                            L" " + report.reason + L" -> " + report.path;
        for (const auto& note : report.notes) {
            line += L"; " + note;
        }
        lines.push_back(KAV::toUtf8(line));
    }
    return lines;
}

// Every file and folder below `root` with its bytes (files) and its last-write time; a time
// since `runStart` is the writing's own (an entry or a folder with no time), shown as "now".
std::vector<std::string> treeWithTimes(const fs::path& root, fs::file_time_type runStart) {
    std::vector<std::string> tree;
    for (const auto& path : treeBelow(root)) {
        fs::path item = root / fs::u8path(path);
        std::error_code error;
        fs::file_time_type time = fs::last_write_time(item, error);
        std::string line =
            path + " @" +
            (time >= runStart ? "now" : std::to_string(time.time_since_epoch().count()));
        if (fs::is_regular_file(fs::symlink_status(item, error))) {
            line += " = " + readFile(item);
        }
        tree.push_back(line);
    }
    return tree;
}

std::vector<std::wstring> everyFixture() {
    std::vector<std::wstring> paths;
    for (const char* folder : {KAV_EXTRACT_FIXTURES, KAV_ARCHIVE_FIXTURES}) {
        for (const auto& item : fs::directory_iterator(fs::u8path(folder))) {
#ifdef _WIN32
            // Wine lists no tree as deep as these; their runs on several workers are checked
            // natively and by zipscan's extraction test.
            const std::string name = item.path().filename().u8string();
            if (name == "deep-name.zip" || name == "deep-path.zip") {
                continue;
            }
#endif
            if (item.is_regular_file()) {
                paths.push_back(item.path().wstring());
            }
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A run of one kind on a number of workers, with what the client saw and the most its entries'
// dictionaries held at once.
struct Outcome {
    ExtractionSummary summary;
    std::vector<std::string> reports;
    std::vector<std::string> tree;
    std::uint64_t dictionaryPeak = 0;
};

class ExtractionWorkersTest : public testing::Test {
protected:
    void SetUp() override { scratch.makeFolder(); }

    Outcome run(const std::wstring& archive, const std::vector<ExtractionEntry>& entries,
                unsigned workers, bool extract, const std::string& folder,
                std::uint64_t dictionaryBudget = KAV::defaultDictionaryBudget) {
        RecordingClient client;
        client.passwords = {fixturePassword};
        Extraction extraction(client, nullptr, workers, dictionaryBudget);
        fs::path target = scratch.path() / folder;
        Outcome outcome;
        const fs::file_time_type runStart =
            fs::file_time_type::clock::now() - std::chrono::seconds(2);
        outcome.summary = extract ? extraction.extract(archive, entries, target.wstring())
                                  : extraction.test(archive, entries);
        outcome.reports = reportLines(client);
        if (extract) {
            outcome.tree = treeWithTimes(target, runStart);
        }
        outcome.dictionaryPeak = extraction.dictionaryBudget().peak();
        return outcome;
    }

    ZipTesting::TemporaryPath scratch;
};

TEST_F(ExtractionWorkersTest, EveryFixtureComesOutOnSeveralWorkersAsOnOne) {
    for (const auto& archive : everyFixture()) {
        std::vector<ExtractionEntry> entries;
        {
            KAV::CollectingParser parser;
            if (parser.read(archive.c_str()) != 0) {
                continue;
            }
            entries = std::move(parser.entries);
        }
        std::uint64_t unpacked = 0;
        for (const auto& entry : entries) {
            unpacked += entry.record.uncompressedSize;
        }
        const std::string name = fs::path(archive).filename().u8string();
        if (unpacked > largestExtracted) {
            continue;
        }
        for (bool extract : {false, true}) {
            Outcome one = run(archive, entries, 1, extract, name + "-1");
            Outcome several = run(archive, entries, severalWorkers, extract, name + "-4");
            EXPECT_EQ(summaryText(several.summary), summaryText(one.summary)) << name;
            EXPECT_EQ(several.reports, one.reports) << name;
            EXPECT_EQ(several.tree, one.tree) << name;
            // The methods' entries once more under a budget below most of their dictionaries:
            // each waits its turn, and one larger than the budget runs alone.
            if (name.rfind("methods-", 0) == 0) {
                Outcome budgeted =
                    run(archive, entries, severalWorkers, extract, name + "-budget", 1 << 20);
                EXPECT_EQ(summaryText(budgeted.summary), summaryText(one.summary)) << name;
                EXPECT_EQ(budgeted.reports, one.reports) << name;
                EXPECT_EQ(budgeted.tree, one.tree) << name;
            }
            std::error_code error;
            for (const char* run : {"-1", "-4", "-budget"}) {
                fs::remove_all(scratch.path() / (name + run), error);
            }
        }
    }
}

// An entry to write: its method's bytes and the data they unpack to.
struct PackedEntry {
    std::string name;
    std::uint16_t method;
    std::uint16_t flags;
    std::string packed;
    std::string data;
};

std::wstring writeArchive(const fs::path& path, const std::vector<PackedEntry>& entries) {
    using ZipTesting::littleEndian;
    ZipTesting::ZipArchiveBuilder builder;
    std::vector<ZipTesting::CentralRecord> centrals;
    for (const auto& entry : entries) {
        ZipTesting::CentralRecord central(entry.name, entry.flags,
                                          static_cast<std::uint32_t>(entry.data.size()),
                                          static_cast<std::uint32_t>(entry.packed.size()));
        central.method = entry.method;
        central.crc32 =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                             static_cast<uInt>(entry.data.size())));
        central.localHeaderOffset = static_cast<std::uint32_t>(builder.bytes().size());
        builder.raw(littleEndian(KAV::localFileHeaderSignature, 4) + littleEndian(63, 2) +
                    littleEndian(entry.flags, 2) + littleEndian(entry.method, 2) +
                    littleEndian(central.time, 2) + littleEndian(central.date, 2) +
                    littleEndian(central.crc32, 4) + littleEndian(entry.packed.size(), 4) +
                    littleEndian(entry.data.size(), 4) + littleEndian(entry.name.size(), 2) +
                    littleEndian(0, 2) + entry.name + entry.packed);
        centrals.push_back(central);
    }
    for (const auto& central : centrals) {
        builder.central(central);
    }
    builder.end();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(builder.bytes().data()),
               static_cast<std::streamsize>(builder.bytes().size()));
    return path.wstring();
}

// Packs `data` whole through a liblzma encoder made on `stream`.
std::string encoded(lzma_stream& stream, const std::string& data) {
    std::string packed(data.size() + data.size() / 2 + 4096, '\0');
    stream.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<std::uint8_t*>(packed.data());
    stream.avail_out = packed.size();
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    packed.resize(packed.size() - stream.avail_out);
    lzma_end(&stream);
    return packed;
}

// Packed with a dictionary of 64 KiB, which the data stays within whatever the header says.
constexpr std::uint32_t packingDictionary = 64 * 1024;
constexpr std::uint16_t lzmaMethod = 14;
constexpr std::uint16_t xzMethod = 95;
constexpr std::uint16_t zstandardMethod = 93;
constexpr std::uint16_t endMarkerFlag = 0x0002;

lzma_options_lzma packingOptions() {
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 1);
    options.dict_size = packingDictionary;
    return options;
}

// LZMA as a ZIP entry holds it: the SDK's version, the properties' length and the properties,
// whose dictionary is `dictionary`; then the raw stream, with an end marker.
PackedEntry lzmaEntry(const std::string& name, const std::string& data, std::uint32_t dictionary) {
    lzma_options_lzma options = packingOptions();
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&stream, filters), LZMA_OK);
    std::string properties(5, '\0');
    EXPECT_EQ(lzma_properties_encode(filters, reinterpret_cast<std::uint8_t*>(properties.data())),
              LZMA_OK);
    std::string header = std::string("\x09\x14\x05\x00", 4) + properties.substr(0, 1) +
                         ZipTesting::littleEndian(dictionary, 4);
    return {name, lzmaMethod, endMarkerFlag, header + encoded(stream, data), data};
}

// An .xz stream of one block whose header asks for a dictionary of 2^`dictionaryLog` bytes.
PackedEntry xzEntry(const std::string& name, const std::string& data, unsigned dictionaryLog) {
    lzma_options_lzma options = packingOptions();
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_stream_encoder(&stream, filters, LZMA_CHECK_CRC64), LZMA_OK);
    std::string packed = encoded(stream, data);
    // After the 12-byte stream header: the block header's size, its flags (one filter, no
    // sizes), LZMA2's id and the length of its properties, then the dictionary's code (2^n is
    // 2 * (n - 12)), and the header's CRC-32 last.
    const std::size_t headerStart = 12;
    const std::size_t headerLength = (static_cast<std::uint8_t>(packed[headerStart]) + 1) * 4;
    EXPECT_EQ(packed.substr(headerStart + 1, 4), std::string("\x00\x21\x01", 3) + packed[16]);
    packed[16] = static_cast<char>(2 * (dictionaryLog - 12));
    const std::size_t crcAt = headerStart + headerLength - 4;
    packed.replace(crcAt, 4,
                   ZipTesting::littleEndian(
                       crc32(0, reinterpret_cast<const Bytef*>(packed.data() + headerStart),
                             static_cast<uInt>(crcAt - headerStart)),
                       4));
    return {name, xzMethod, 0, packed, data};
}

// A Zstandard frame that gives no content size and whose header asks for a window of
// 2^`windowLog` bytes.
PackedEntry zstandardEntry(const std::string& name, const std::string& data, unsigned windowLog) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
    ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, 16);
    std::string packed(ZSTD_compressBound(data.size()), '\0');
    packed.resize(ZSTD_compress2(context, packed.data(), packed.size(), data.data(), data.size()));
    ZSTD_freeCCtx(context);
    // After the magic number: the frame header's descriptor, without a single segment, so that
    // the window's byte follows, its exponent over 2^10 in the high five bits.
    EXPECT_EQ(packed[4] & 0x20, 0);
    packed[5] = static_cast<char>((windowLog - 10) << 3);
    return {name, zstandardMethod, 0, packed, data};
}

// Words in an order that does not repeat soon: text that packs, as real files do.
std::string wordsText(std::size_t length, unsigned seed) {
    const char* const words[] = {"budget ",     "worker ",  "window ", "entry ",  "archive ",
                                 "dictionary ", "reserve ", "wait ",   "return ", "decode "};
    std::string text;
    for (unsigned state = seed; text.size() < length;) {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % std::size(words)];
    }
    text.resize(length);
    return text;
}

constexpr std::size_t pieceEntryLength = 256 * 1024;

std::string pieceData(int index) {
    return std::string(pieceEntryLength, static_cast<char>('a' + index % 26));
}

// Stored entries of 256 KiB, each of its own byte, in `folders` folders: with four, "f1/e5" is
// entry 5.
std::wstring piecesArchive(const fs::path& folder, int count, int folders = 4) {
    std::vector<PackedEntry> entries;
    for (int index = 0; index < count; ++index) {
        std::string data = pieceData(index);
        entries.push_back({"f" + std::to_string(index % folders) + "/e" + std::to_string(index), 0,
                           0, data, data});
    }
    return writeArchive(folder / "pieces.zip", entries);
}

constexpr std::uint64_t mebibyte = 1 << 20;

// LZMA entries of 2 MiB (their dictionaries of 64 MiB are cut to the entry's size), XZ entries
// whose dictionaries and Zstandard entries whose windows take 4 MiB, and an XZ one of 16 MiB.
std::vector<PackedEntry> dictionaryEntries() {
    std::vector<PackedEntry> packed;
    for (unsigned index = 0; index < 4; ++index) {
        const std::string number = std::to_string(index);
        packed.push_back(
            lzmaEntry("lzma" + number + "/words.txt", wordsText(2 * mebibyte, index), 64 << 20));
        packed.push_back(
            xzEntry("xz" + number + "/words.txt", wordsText(mebibyte, 10 + index), 22));
        packed.push_back(
            zstandardEntry("zstd" + number + "/words.txt", wordsText(mebibyte, 30 + index), 22));
    }
    packed.push_back(xzEntry("xz-large/words.txt", wordsText(mebibyte, 20), 24));
    return packed;
}

// Each method reserves what it is to allocate, from its header, and returns it at the entry's
// end: the mebibytes below are what the entry's decoder holds at most, its state beside.
TEST_F(ExtractionWorkersTest, EachMethodReservesTheDictionaryItsHeaderAsksFor) {
    struct Reserved {
        std::wstring archive;
        const wchar_t* entry;
        std::uint64_t mebibytes;
    };
    const std::wstring archive =
        writeArchive(scratch.path() / "dictionaries.zip", dictionaryEntries());
    const Reserved examples[] = {
        {archive, L"lzma0/words.txt", 2},
        {archive, L"xz0/words.txt", 4},
        {archive, L"zstd0/words.txt", 4},
        {archive, L"xz-large/words.txt", 16},
        // 7-Zip's level 9 gives PPMd a model of 8 MB.
        {extractFixture("methods-7z-ppmd-mx9.zip"), L"words.txt", 8},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(testing::PrintToString(example.entry));
        KAV::ArchiveFile file;
        ASSERT_EQ(file.open(example.archive.c_str()), KAV::ArchiveFile::OpenResult::opened);
        KAV::DictionaryBudget budget;
        KAV::EntryDecoder decoder(file, budget, KAV::EntryDecoder::defaultWholeEntryLimit);
        MemorySink sink;
        std::vector<ExtractionEntry> entries = archiveEntries(example.archive);
        EXPECT_TRUE(decoder.decode(entryNamed(entries, example.entry).record, sink).ok());
        EXPECT_GE(budget.peak(), example.mebibytes * mebibyte);
        EXPECT_LT(budget.peak(), example.mebibytes * mebibyte + mebibyte / 2);
        EXPECT_EQ(budget.held(), 0u);
    }
}

// Four workers and a budget of 6 MiB over the entries above: the XZ one of 16 MiB takes more than
// the budget, and runs alone. 32 MiB would be held if all ran at once.
TEST_F(ExtractionWorkersTest, DictionariesThatDoNotFitTogetherWaitTheirTurnAndComeOutWhole) {
    constexpr std::uint64_t budget = 6 * mebibyte;
    const std::vector<PackedEntry> packed = dictionaryEntries();
    std::wstring archive = writeArchive(scratch.path() / "dictionaries.zip", packed);
    std::vector<ExtractionEntry> entries = archiveEntries(archive);
    for (bool extract : {false, true}) {
        SCOPED_TRACE(extract ? "extract" : "test");
        Outcome one = run(archive, entries, 1, extract, "one");
        Outcome several = run(archive, entries, severalWorkers, extract, "several", budget);
        EXPECT_EQ(summaryText(several.summary), summaryText(one.summary));
        EXPECT_EQ(several.summary.done, packed.size());
        EXPECT_EQ(several.reports, one.reports);
        EXPECT_EQ(several.tree, one.tree);
        // The large one held its 16 MiB with nothing beside it; the others held 6 MiB at most.
        EXPECT_GE(several.dictionaryPeak, 16 * mebibyte);
        EXPECT_LT(several.dictionaryPeak, 16 * mebibyte + mebibyte);
    }
    for (const auto& entry : packed) {
        EXPECT_EQ(readFile(scratch.path() / "several" / entry.name), entry.data) << entry.name;
    }
}

// Eight workers over XZ entries that each ask for the largest dictionary one entry may have in the
// 32-bit build: held at once they would take more than its address space, and entries failed as
// "out of memory".
TEST_F(ExtractionWorkersTest, EntriesOfTheLargestDictionaryComeOutOnEveryWorker) {
    PackedEntry largest = xzEntry("", std::string(8 << 20, '\0'), 28);
    std::vector<PackedEntry> packed;
    for (unsigned index = 0; index < KAV::maximumWorkers; ++index) {
        largest.name = "e" + std::to_string(index) + "/zeros.bin";
        packed.push_back(largest);
    }
    std::wstring archive = writeArchive(scratch.path() / "largest.zip", packed);
    Outcome several = run(archive, archiveEntries(archive), KAV::maximumWorkers, false, "largest");
    EXPECT_EQ(summaryText(several.summary), "8 done, 0 failed, 0 not tested, 0 skipped");
}

// Every file below the target is an entry's, whole; no temporary is left.
void expectOnlyWholeFiles(const fs::path& target) {
    for (const auto& path : treeBelow(target)) {
        fs::path item = target / fs::u8path(path);
        if (fs::is_directory(item)) {
            continue;
        }
        std::string name = item.filename().u8string();
        ASSERT_EQ(name[0], 'e') << path;
        int index = std::stoi(name.substr(1));
        EXPECT_EQ(readFile(item), pieceData(index)) << path;
    }
}

TEST_F(ExtractionWorkersTest, CancelInTheMiddleLeavesOnlyWholeFilesAndNoWorkerRunning) {
    std::wstring archive = piecesArchive(scratch.path(), 64);
    std::atomic<bool> cancel{false};
    std::atomic<bool> returned{false};
    std::atomic<bool> calledAfterReturn{false};
    RecordingClient client;
    client.progressSeen = [&](const KAV::ExtractionProgress& progress) {
        calledAfterReturn = calledAfterReturn || returned;
        if (progress.entriesDone >= 10) {
            cancel = true;
        }
    };
    Extraction extraction(client, &cancel, severalWorkers);
    ExtractionSummary summary =
        extraction.extract(archive, archiveEntries(archive), (scratch.path() / "out").wstring());
    returned = true;
    EXPECT_TRUE(summary.cancelled);
    EXPECT_LT(summary.done, 64u);
    // Each file done is reported, and the entry the cancel stopped, when one was being written.
    std::size_t reportedDone = 0;
    std::size_t reportedCancelled = 0;
    for (const auto& [name, report] : client.reports) {
        reportedDone += report.outcome == EntryOutcome::done;
        reportedCancelled += report.outcome == EntryOutcome::cancelled;
    }
    EXPECT_EQ(reportedDone, summary.done);
    EXPECT_LE(reportedCancelled, 1u);
    EXPECT_EQ(client.reportOrder.size(), reportedDone + reportedCancelled);
    expectOnlyWholeFiles(scratch.path() / "out");
    std::size_t files = 0;
    for (const auto& path : treeBelow(scratch.path() / "out")) {
        files += fs::is_regular_file(scratch.path() / "out" / path);
    }
    EXPECT_EQ(files, summary.done);
    // The workers are joined: nothing reaches the client once the run has returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(calledAfterReturn);
}

// While a question is open no worker writes: the client hears of no progress until it answers.
class QuestionClient : public RecordingClient {
public:
    ExistingFile existingFile(const ExtractionEntry& entry, const std::wstring& path) override {
        asking = true;
        // Time for a worker that was not held to write its next piece.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        asking = false;
        return RecordingClient::existingFile(entry, path);
    }
    void onProgress(const KAV::ExtractionProgress& progress) override {
        progressWhileAsking = progressWhileAsking || asking;
        RecordingClient::onProgress(progress);
    }

    std::atomic<bool> asking{false};
    std::atomic<bool> progressWhileAsking{false};
};

TEST_F(ExtractionWorkersTest, AQuestionHoldsEveryWorkerUntilItIsAnswered) {
    std::wstring archive = piecesArchive(scratch.path(), 32);
    fs::path target = scratch.path() / "out";
    fs::create_directories(target / "f1");
    for (int index = 1; index < 32; index += 4) {
        std::ofstream(target / "f1" / ("e" + std::to_string(index))) << "there before";
    }
    QuestionClient client;
    client.existing = RecordingClient::ExistingFile::replace;
    ExtractionSummary summary = Extraction(client, nullptr, severalWorkers)
                                    .extract(archive, archiveEntries(archive), target.wstring());
    EXPECT_EQ(summary.done, 32u);
    EXPECT_EQ(client.existingQuestions.size(), 8u);
    EXPECT_FALSE(client.progressWhileAsking);
    expectOnlyWholeFiles(target);
}

TEST_F(ExtractionWorkersTest, ThePasswordIsAskedOnceForEveryWorker) {
    for (const char* fixture : {"infozip-encrypted-deflated.zip", "infozip-encrypted-stored.zip"}) {
        RecordingClient client;
        client.passwords = {fixturePassword};
        std::wstring archive = extractFixture(fixture);
        ExtractionSummary summary =
            Extraction(client, nullptr, severalWorkers).test(archive, archiveEntries(archive));
        EXPECT_EQ(summary.done, 3u) << fixture;
        EXPECT_EQ(client.passwordQuestions, std::vector<bool>{false}) << fixture;
    }
}

#ifndef _WIN32

// A worker keeps the folders it last wrote into open; one moved out of the target meanwhile is
// found gone, and the next files go into the target again, never into the folder where it went.
TEST_F(ExtractionWorkersTest, AFolderMovedOutOfTheTargetDuringTheRunTakesNoLaterFile) {
    std::wstring archive = piecesArchive(scratch.path(), 8, 1);
    fs::path target = scratch.path() / "out";
    fs::path outside = scratch.path() / "outside";
    fs::create_directories(outside);
    for (unsigned workers : {1u, severalWorkers}) {
        fs::remove_all(target);
        fs::remove_all(outside / "f0");
        RecordingClient client;
        bool moved = false;
        client.progressSeen = [&](const KAV::ExtractionProgress& progress) {
            if (!moved && progress.entriesDone == 1) {
                fs::rename(target / "f0", outside / "f0");
                moved = true;
            }
        };
        ExtractionSummary summary =
            Extraction(client, nullptr, workers)
                .extract(archive, archiveEntries(archive), target.wstring());
        EXPECT_TRUE(moved);
        EXPECT_EQ(summary.done, 8u) << workers;
        std::vector<std::string> inside = treeBelow(target);
        std::vector<std::string> away = treeBelow(outside / "f0");
        // The files being written when it moved go with it; no later one follows.
        EXPECT_LE(away.size(), workers) << workers;
        EXPECT_EQ(inside.size() + away.size(), 8u + 1u) << workers;
    }
}

// A file size limit makes the writes fail as a full disk would.
TEST_F(ExtractionWorkersTest, AFailedWriteStopsEveryWorkerAndLeavesOnlyWholeFiles) {
    std::wstring archive = piecesArchive(scratch.path(), 64);
    struct rlimit original;
    getrlimit(RLIMIT_FSIZE, &original);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = original;
    small.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &small);
    RecordingClient client;
    ExtractionSummary summary =
        Extraction(client, nullptr, severalWorkers)
            .extract(archive, archiveEntries(archive), (scratch.path() / "out").wstring());
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(summary.stopReason.find(L": File too large"), std::wstring::npos);
    EXPECT_GE(summary.failed, 1u);
    EXPECT_EQ(summary.done, 0u);
    EXPECT_LT(client.reportOrder.size(), 64u);
    expectOnlyWholeFiles(scratch.path() / "out");
    for (const auto& path : treeBelow(scratch.path() / "out")) {
        EXPECT_TRUE(fs::is_directory(scratch.path() / "out" / path)) << path;
    }
}

#endif

} // namespace
