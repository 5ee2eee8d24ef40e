// What the extraction tests share: fixture paths, an archive's entries as the scanner reports
// them, a sink that keeps the bytes, and a client that records what it is told.
#pragma once

#include "extract/EntryDecoder.h"
#include "extract/EntrySink.h"
#include "extract/ExtractionClient.h"
#include "extract/ExtractionEntry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace ExtractTesting {

// A fixture of tests/fixtures/extract, or of tests/fixtures/archives.
std::wstring extractFixture(const char* name);
std::wstring archiveFixture(const char* name);
extern const char* const fixturePassword;

// Every entry of the archive, files and folders, in directory order.
std::vector<KAV::ExtractionEntry> archiveEntries(const std::wstring& path);
// The entry of that name; fails the test when there is none.
const KAV::ExtractionEntry& entryNamed(const std::vector<KAV::ExtractionEntry>& entries,
                                       const std::wstring& name);

class MemorySink : public KAV::EntrySink {
public:
    bool write(const std::uint8_t* bytes, std::size_t length) override;

    std::string bytes;
    std::size_t pieces = 0;
    std::size_t longestPiece = 0;
};

// Gives the passwords queued, then none; keeps or replaces existing files as told; records each
// entry's report by name.
class RecordingClient : public KAV::ExtractionClient {
public:
    PasswordAnswer password(std::string& password, bool previousWasWrong) override;
    ExistingFile existingFile(const KAV::ExtractionEntry& entry, const std::wstring& path) override;
    void onProgress(const KAV::ExtractionProgress& progress) override;
    void onEntryDone(const KAV::ExtractionEntry& entry, const KAV::EntryReport& report) override;

    std::vector<std::string> passwords;
    // Answered after the passwords run out; `none` fails an entry after a wrong one.
    PasswordAnswer lastAnswer = PasswordAnswer::none;
    std::vector<bool> passwordQuestions;
    ExistingFile existing = ExistingFile::skip;
    // The entries asked about, in order.
    std::vector<std::wstring> existingQuestions;
    // The progress last reported when each existing file was asked about.
    std::vector<KAV::ExtractionProgress> progressWhenAsked;
    std::function<void(const KAV::ExtractionProgress&)> progressSeen;
    std::map<std::wstring, KAV::EntryReport> reports;
    // The entries reported, in the order of their reports.
    std::vector<std::wstring> reportOrder;
    KAV::ExtractionProgress lastProgress;
};

// One archive opened with its entries, decoding one entry at a time.
struct OpenArchive {
    explicit OpenArchive(const std::wstring& path) : entries(archiveEntries(path)), decoder(file) {
        EXPECT_EQ(file.open(path.c_str()), KAV::ArchiveFile::OpenResult::opened);
    }
    KAV::DecodeResult decode(const KAV::ZipEntry& entry, MemorySink& sink,
                             const std::string* password = nullptr) {
        return decoder.decode(entry, sink, password);
    }
    const KAV::ZipEntry& entry(const wchar_t* name) { return entryNamed(entries, name).record; }
    // Decodes every file entry, expects each to come out whole, and hands it to `check`.
    template <typename Check>
    void decodeEachFile(const char* archiveName, Check check,
                        const std::string* password = nullptr) {
        for (const auto& entry : entries) {
            if (entry.record.folder) {
                continue;
            }
            MemorySink sink;
            KAV::DecodeResult result = decode(entry.record, sink, password);
            EXPECT_TRUE(result.ok()) << archiveName << " " << testing::PrintToString(entry.name)
                                     << ": " << testing::PrintToString(result.reason);
            check(entry, sink);
        }
    }

    std::vector<KAV::ExtractionEntry> entries;
    KAV::ArchiveFile file;
    KAV::EntryDecoder decoder;
};

std::string readFile(const std::filesystem::path& path);

// Every file and folder below `root`, as paths relative to it with "/" between parts.
std::vector<std::string> treeBelow(const std::filesystem::path& root);

} // namespace ExtractTesting
