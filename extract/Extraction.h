// Tests or extracts a list of entries, on the calling thread (the viewer's worker thread, or
// zipscan's main one) or on a pool of workers, each with its own reader and decoder. Names are
// made safe and folders made first, in directory order; files are then dealt out to the workers
// largest first. Existing files and passwords are put to the client one question at a time, which
// holds every worker until it is answered; the entries' reports reach the client in directory
// order. A cancel flag set from another thread stops the run between pieces.
#pragma once

#include "extract/EntryDecoder.h"
#include "extract/ExtractionClient.h"
#include "extract/ExtractionEntry.h"
#include "extract/OutputFile.h"
#include "extract/SafeNameMapper.h"
#include "extract/TargetFolder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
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
    // `workers` decode at once; one runs every entry on the calling thread, in directory order.
    // The dictionaries of the entries being decoded at once hold `dictionaryBudget` bytes at most
    // together, and one entry's alone may pass it.
    explicit Extraction(ExtractionClient& client, const std::atomic<bool>* cancel = nullptr,
                        unsigned workers = 1,
                        std::uint64_t dictionaryBudget = defaultDictionaryBudget);
    ~Extraction();

    const DictionaryBudget& dictionaryBudget() const { return dictionaries; }

    // Decodes each file and checks it, writing nothing.
    ExtractionSummary test(const std::wstring& archivePath,
                           const std::vector<ExtractionEntry>& entries);
    // Writes the entries below `target`, which is made when missing.
    ExtractionSummary extract(const std::wstring& archivePath,
                              const std::vector<ExtractionEntry>& entries,
                              const std::wstring& target);

private:
    class ProgressSink;
    struct Worker;
    struct Step;
    struct Slot;

    ExtractionSummary run(const std::wstring& archivePath,
                          const std::vector<ExtractionEntry>& entries, TargetFolder* target);
    void runInOrder(const std::vector<ExtractionEntry>& entries, Worker& worker,
                    ExtractionSummary& summary);
    void runOnWorkers(const std::wstring& archivePath, const std::vector<ExtractionEntry>& entries,
                      ExtractionSummary& summary);
    // What can be told of an entry before its data is read: a report (a folder made, a name
    // refused, a method not supported), or the name its file is to be written under. With
    // `parentsMade`, the file's folders are made too, unless that set holds them already.
    Step prepare(const ExtractionEntry& entry, std::unordered_set<std::wstring>* parentsMade,
                 std::wstring& stop);
    EntryReport extractEntry(const ExtractionEntry& entry, Step& step, Worker& worker);
    // Numbers the file's name when the entry is to be kept beside a file there.
    EntryReport writeFile(const ExtractionEntry& entry, MappedName& mapped, Worker& worker);
    // Creates the file the parts name under the first numbered name not taken, which the last
    // part then holds.
    TargetFolder::Result createNumbered(std::vector<std::wstring>& parts, OutputFile& file,
                                        FolderChain& folders);
    DecodeResult decode(Worker& worker, const ExtractionEntry& entry, EntrySink& sink);
    ExtractionClient::ExistingFile askExistingFile(const ExtractionEntry& entry,
                                                   const std::wstring& path);
    void addProgress(std::uint64_t bytes, std::uint64_t entries);
    void emit(const ExtractionEntry& entry, const EntryReport& report, ExtractionSummary& summary);
    void count(const EntryReport& report, ExtractionSummary& summary);
    bool cancelled() const { return cancel != nullptr && cancel->load(); }

    ExtractionClient& client;
    const std::atomic<bool>* cancel;
    unsigned workers;
    DictionaryBudget dictionaries;
    // Held for every call to the client, so that a question holds the workers' progress and
    // reports until it is answered; it also guards the progress and the password.
    std::mutex clientLock;
    // Set on a cancel or a failure that stops the run: the workers leave their entries.
    std::atomic<bool> halt{false};
    // Set when the client answers a question with Cancel.
    std::atomic<bool> cancelAnswered{false};
    SafeNameMapper names;
    TargetFolder* target = nullptr;
    ExtractionProgress progress;
    std::string password;
    // Counts the passwords given, so that a worker whose password was wrong tries a newer one
    // before asking again.
    unsigned passwordNumber = 0;
    // Set once the client cancels the password question: encrypted entries are skipped.
    bool passwordsRefused = false;
    // Folders the archive lists, with their times: set once the run has written into them.
    std::vector<std::pair<std::vector<std::wstring>, std::int64_t>> folderTimes;
};

} // namespace KAV
