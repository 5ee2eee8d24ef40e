// Tests or extracts a list of entries, one after the other on the calling thread (the viewer's
// worker thread, or zipscan's main one). Names are made safe, existing files and passwords are
// put to the client, and a cancel flag set from another thread stops the run between pieces.
#pragma once

#include "extract/EntryDecoder.h"
#include "extract/ExtractionClient.h"
#include "extract/ExtractionEntry.h"
#include "extract/OutputFile.h"
#include "extract/SafeNameMapper.h"
#include "extract/TargetFolder.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace KAV {

struct ExtractionSummary {
    // Entries by outcome; folders count when made, not when tested.
    std::uint64_t done = 0;
    std::uint64_t failed = 0;
    std::uint64_t notTested = 0;
    std::uint64_t skipped = 0;
    bool cancelled = false;
    // Why the run stopped before its end (the archive or the target could not be opened, a write
    // failed); empty when it ran through or was cancelled.
    std::wstring stopReason;
};

class Extraction {
public:
    explicit Extraction(ExtractionClient& client, const std::atomic<bool>* cancel = nullptr);

    // Decodes each file and checks it, writing nothing.
    ExtractionSummary test(const std::wstring& archivePath,
                           const std::vector<ExtractionEntry>& entries);
    // Writes the entries below `target`, which is made when missing.
    ExtractionSummary extract(const std::wstring& archivePath,
                              const std::vector<ExtractionEntry>& entries,
                              const std::wstring& target);

private:
    class ProgressSink;

    ExtractionSummary run(const std::wstring& archivePath,
                          const std::vector<ExtractionEntry>& entries, TargetFolder* target);
    EntryReport extractEntry(const ExtractionEntry& entry, EntryDecoder& decoder,
                             ProgressSink& sink);
    // Numbers the file's name when the entry is to be kept beside a file there.
    EntryReport writeFile(const ExtractionEntry& entry, MappedName& mapped, EntryDecoder& decoder,
                          ProgressSink& sink);
    // Creates the file the parts name under the first numbered name not taken, which the last
    // part then holds.
    TargetFolder::Result createNumbered(std::vector<std::wstring>& parts, OutputFile& file);
    DecodeResult decode(EntryDecoder& decoder, const ExtractionEntry& entry, EntrySink& sink);
    void count(const EntryReport& report, ExtractionSummary& summary);
    bool cancelled() const { return cancel != nullptr && cancel->load(); }

    ExtractionClient& client;
    const std::atomic<bool>* cancel;
    SafeNameMapper names;
    TargetFolder* target = nullptr;
    ExtractionProgress progress;
    std::string password;
    bool havePassword = false;
    // Set once the client cancels the password question: encrypted entries are skipped.
    bool passwordsRefused = false;
    // A system failure that stops the run.
    std::wstring stopReason;
    // Folders the archive lists, with their times: set once the run has written into them.
    std::vector<std::pair<std::vector<std::wstring>, std::int64_t>> folderTimes;
};

} // namespace KAV
