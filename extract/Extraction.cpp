#include "extract/Extraction.h"

#include "extract/EntryAttributes.h"
#include "extract/WriteBehind.h"
#include "zip/ArchiveFile.h"
#include "zip/ArchiveOpener.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <unordered_set>

namespace KAV {

namespace {

EntryReport report(EntryOutcome outcome, std::wstring reason) {
    EntryReport made;
    made.outcome = outcome;
    made.reason = std::move(reason);
    return made;
}

// The report of an entry that has a path below the target, with the changes its name took.
EntryReport placed(EntryReport made, const MappedName& mapped) {
    made.path = mapped.relativePath();
    made.notes.insert(made.notes.begin(), mapped.changes.begin(), mapped.changes.end());
    return made;
}

// The folder a file's mapped name puts it in, its parts joined by "/".
std::wstring parentPath(const MappedName& mapped) {
    std::wstring path;
    for (std::size_t index = 0; index + 1 < mapped.parts.size(); ++index) {
        path += mapped.parts[index];
        path += L'/';
    }
    return path;
}

// A wrong password falls to the default and counts as failed, while a password never given counts
// as not tested.
EntryOutcome outcomeOf(DecodeStatus status) {
    switch (status) {
    case DecodeStatus::ok:
        return EntryOutcome::done;
    case DecodeStatus::unsupported:
    case DecodeStatus::passwordNeeded:
        return EntryOutcome::notTested;
    case DecodeStatus::cancelled:
        return EntryOutcome::cancelled;
    default:
        return EntryOutcome::failed;
    }
}

// The numbers a file kept beside others of its name may take.
constexpr unsigned firstNumber = 2;
constexpr unsigned lastNumber = 9999;

// Entries from this size are dealt out alone; smaller ones in runs of up to batchEntries of one
// folder.
constexpr std::uint64_t largeEntry = 1 << 20;
constexpr std::size_t batchEntries = 64;

// How often the thread that reports looks at the cancel flag while it waits for a worker.
constexpr std::chrono::milliseconds cancelLook(20);

} // namespace

// Passes each piece on (to a file, or nowhere when testing) and counts it for the progress.
class Extraction::ProgressSink : public EntrySink {
public:
    explicit ProgressSink(Extraction& run) : run(run) {}

    void setTarget(EntrySink* sink) { target = sink; }
    bool write(const std::uint8_t* bytes, std::size_t length) override {
        if (target != nullptr && !target->write(bytes, length)) {
            return false;
        }
        run.addProgress(length, 0);
        return true;
    }

private:
    Extraction& run;
    EntrySink* target = nullptr;
};

// What one thread decodes with: its own handle of the archive, its decoder and its sink.
struct Extraction::Worker {
    Worker(Extraction& run, const std::atomic<bool>* stopFlag)
        : decoder(archive, run.dictionaries, wholeEntryLimitFor(run.workers)), sink(run),
          stopFlag(stopFlag) {}

    // Opens the archive, a split set with all its parts as the listing read it; empty, or why it
    // cannot be opened.
    std::wstring open(const std::wstring& path) {
        ArchiveOpener opener(archive);
        if (opener.open(path.c_str()) != 0) {
            return L"cannot open the archive: " + opener.failure();
        }
        return L"";
    }

    ArchiveFile archive;
    EntryDecoder decoder;
    ProgressSink sink;
    // Writes the files of large entries while they are decoded.
    WriteBehind writeBehind;
    // What the decoder looks at before each piece.
    const std::atomic<bool>* stopFlag;
    // The folders this worker last wrote into.
    FolderChain folders;
    // A failure of the entry last done that stops the run.
    std::wstring stop;
};

struct Extraction::Step {
    // The entry's report is known without decoding it.
    bool decided = false;
    // A folder while testing: counted as done, not reported.
    bool silent = false;
    EntryReport report;
    MappedName mapped;
};

// An entry's outcome, as a worker leaves it for the thread that reports.
struct Extraction::Slot {
    bool ready = false;
    // Left undone, the run having stopped first.
    bool left = false;
    EntryReport report;
    std::wstring stop;
};

Extraction::Extraction(ExtractionClient& client, const std::atomic<bool>* cancel, unsigned workers,
                       std::uint64_t dictionaryBudget)
    : client(client), cancel(cancel), workers(workers < 1 ? 1 : workers),
      dictionaries(dictionaryBudget) {}

Extraction::~Extraction() = default;

ExtractionSummary Extraction::test(const std::wstring& archivePath,
                                   const std::vector<ExtractionEntry>& entries) {
    return run(archivePath, entries, nullptr);
}

ExtractionSummary Extraction::extract(const std::wstring& archivePath,
                                      const std::vector<ExtractionEntry>& entries,
                                      const std::wstring& targetPath) {
    TargetFolder folder;
    TargetFolder::Result opened = folder.open(targetPath);
    if (opened.status != TargetFolder::Status::done) {
        ExtractionSummary summary;
        summary.stopReason = opened.reason;
        return summary;
    }
    return run(archivePath, entries, &folder);
}

ExtractionSummary Extraction::run(const std::wstring& archivePath,
                                  const std::vector<ExtractionEntry>& entries,
                                  TargetFolder* folder) {
    ExtractionSummary summary;
    Worker first(*this, cancel);
    summary.stopReason = first.open(archivePath);
    if (!summary.stopReason.empty()) {
        return summary;
    }
    if (folder != nullptr) {
        // Every file the archive is read from, each part of a split set.
        folder->protect(first.archive.partPaths());
    }
    target = folder;
    // Paths given in an earlier run are no collisions in this one; the password is kept.
    names = folder != nullptr ? SafeNameMapper(folder->systemPath({}, 0)) : SafeNameMapper();
    halt = false;
    cancelAnswered = false;
    progress = ExtractionProgress{};
    progress.entryCount = entries.size();
    for (const auto& entry : entries) {
        if (!entry.record.folder) {
            progress.byteCount += entry.record.uncompressedSize;
        }
    }
    // The totals show from the start, also while the first question is put.
    addProgress(0, 0);
    if (workers == 1) {
        runInOrder(entries, first, summary);
    } else {
        runOnWorkers(archivePath, entries, summary);
    }
    // Last, since each file written into a folder moves the folder's time.
    for (const auto& [parts, seconds] : folderTimes) {
        target->setFolderTime(parts, seconds);
    }
    folderTimes.clear();
    target = nullptr;
    return summary;
}

void Extraction::runInOrder(const std::vector<ExtractionEntry>& entries, Worker& worker,
                            ExtractionSummary& summary) {
    for (const auto& entry : entries) {
        if (cancelled()) {
            summary.cancelled = true;
            break;
        }
        worker.stop.clear();
        Step step = prepare(entry, nullptr, worker.stop);
        EntryReport done = step.decided ? step.report : extractEntry(entry, step, worker);
        addProgress(0, 1);
        if (step.silent) {
            continue;
        }
        emit(entry, done, summary);
        if (done.outcome == EntryOutcome::cancelled) {
            summary.cancelled = true;
            break;
        }
        if (!worker.stop.empty()) {
            summary.stopReason = worker.stop;
            break;
        }
    }
}

// Names and folders first, in directory order on this thread; then the files, largest first, on
// the workers, each taking the next one left; their reports are passed on here in directory order
// as they come.
void Extraction::runOnWorkers(const std::wstring& archivePath,
                              const std::vector<ExtractionEntry>& entries,
                              ExtractionSummary& summary) {
    std::vector<Step> steps(entries.size());
    std::vector<Slot> slots(entries.size());
    std::vector<std::size_t> order;
    std::unordered_set<std::wstring> parentsMade;
    std::size_t planned = entries.size();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (cancelled()) {
            summary.cancelled = true;
            planned = index;
            break;
        }
        std::wstring stop;
        steps[index] = prepare(entries[index], &parentsMade, stop);
        if (!steps[index].decided) {
            order.push_back(index);
            continue;
        }
        slots[index].ready = true;
        slots[index].report = steps[index].report;
        slots[index].stop = stop;
        addProgress(0, 1);
        if (!stop.empty()) {
            planned = index + 1;
            break;
        }
    }
    // Large entries first, largest first, so that none is left to the end alone; then the small
    // ones in directory order, dealt out a folder's run at a time: the system takes a folder's lock
    // for each file created or renamed in it, which workers in one folder would wait on.
    auto large = [&](std::size_t index) {
        return entries[index].record.uncompressedSize >= largeEntry;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
        if (large(left) != large(right)) {
            return large(left);
        }
        return large(left) &&
               entries[left].record.uncompressedSize > entries[right].record.uncompressedSize;
    });
    auto sameFolder = [&](std::size_t left, std::size_t right) {
        const auto& one = steps[left].mapped.parts;
        const auto& other = steps[right].mapped.parts;
        // Tested entries have no path: any run of them makes a batch.
        return one.size() == other.size() &&
               (one.empty() || std::equal(one.begin(), one.end() - 1, other.begin()));
    };
    // Where each batch of `order` begins, and its end.
    std::vector<std::size_t> batches;
    for (std::size_t task = 0; task < order.size(); ++task) {
        if (task == 0 || large(order[task]) || task - batches.back() >= batchEntries ||
            !sameFolder(order[task - 1], order[task])) {
            batches.push_back(task);
        }
    }
    batches.push_back(order.size());

    std::vector<std::unique_ptr<Worker>> pool;
    for (std::size_t made = 0; made + 1 < std::min<std::size_t>(workers + 1, batches.size());
         ++made) {
        pool.push_back(std::make_unique<Worker>(*this, &halt));
        summary.stopReason = pool.back()->open(archivePath);
        if (!summary.stopReason.empty()) {
            return;
        }
    }
    std::mutex slotLock;
    std::condition_variable slotDone;
    auto runTask = [&](Worker& worker, std::size_t index) {
        Slot slot;
        slot.left = halt.load();
        if (!slot.left) {
            worker.stop.clear();
            slot.report = extractEntry(entries[index], steps[index], worker);
            slot.stop = worker.stop;
            if (!slot.stop.empty() || slot.report.outcome == EntryOutcome::cancelled) {
                halt = true;
            }
            addProgress(0, 1);
        }
        // The name is no longer needed; a run of many entries keeps only their reports.
        steps[index] = Step{};
        std::lock_guard<std::mutex> hold(slotLock);
        slots[index] = std::move(slot);
        slots[index].ready = true;
        slotDone.notify_all();
    };
    std::atomic<std::size_t> nextBatch{0};
    auto work = [&](Worker& worker) {
        for (std::size_t batch; (batch = nextBatch++) + 1 < batches.size();) {
            for (std::size_t task = batches[batch]; task < batches[batch + 1]; ++task) {
                runTask(worker, order[task]);
            }
        }
    };
    std::vector<std::thread> threads;
    for (auto& worker : pool) {
        threads.emplace_back(work, std::ref(*worker));
    }
    bool cancelReported = false;
    for (std::size_t index = 0; index < planned; ++index) {
        Slot slot;
        {
            std::unique_lock<std::mutex> hold(slotLock);
            while (!slots[index].ready) {
                slotDone.wait_for(hold, cancelLook);
                if (cancelled()) {
                    halt = true;
                }
            }
            slot = std::move(slots[index]);
        }
        if (steps[index].silent || slot.left) {
            continue;
        }
        // Entries stopped by another one's failure leave nothing, and are not reported; a cancel
        // is reported once, at the first entry it stopped.
        if (slot.report.outcome == EntryOutcome::cancelled) {
            if (cancelReported || !(cancelled() || cancelAnswered)) {
                continue;
            }
            cancelReported = true;
        }
        emit(entries[index], slot.report, summary);
        if (summary.stopReason.empty()) {
            summary.stopReason = slot.stop;
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }
    if (cancelled() || cancelAnswered) {
        summary.cancelled = true;
    }
}

void Extraction::addProgress(std::uint64_t bytes, std::uint64_t entries) {
    std::lock_guard<std::mutex> hold(clientLock);
    if (cancelled()) {
        halt = true;
    }
    progress.bytesDone += bytes;
    progress.entriesDone += entries;
    client.onProgress(progress);
}

void Extraction::emit(const ExtractionEntry& entry, const EntryReport& done,
                      ExtractionSummary& summary) {
    count(done, summary);
    std::lock_guard<std::mutex> hold(clientLock);
    client.onEntryDone(entry, done);
}

void Extraction::count(const EntryReport& done, ExtractionSummary& summary) {
    switch (done.outcome) {
    case EntryOutcome::done:
        ++summary.done;
        break;
    case EntryOutcome::failed:
        ++summary.failed;
        break;
    case EntryOutcome::notTested:
        ++summary.notTested;
        break;
    case EntryOutcome::skipped:
        ++summary.skipped;
        break;
    case EntryOutcome::cancelled:
        break;
    }
}

Extraction::Step Extraction::prepare(const ExtractionEntry& entry,
                                     std::unordered_set<std::wstring>* parentsMade,
                                     std::wstring& stop) {
    Step step;
    step.decided = true;
    // A folder is only made; testing has nothing to check in it.
    if (entry.record.folder && target == nullptr) {
        step.silent = true;
        return step;
    }
    if (entry.overlapsAnother) {
        step.report = report(EntryOutcome::failed, L"overlaps another entry (possible zip bomb)");
        return step;
    }
    if (target == nullptr) {
        step.decided = false;
        return step;
    }
    MappedName mapped = names.map(entry.name, entry.record.folder);
    if (mapped.parts.empty()) {
        step.report =
            report(EntryOutcome::notTested, L"nothing of the name is left once made safe");
        return step;
    }
    if (!mapped.refusal.empty()) {
        step.report = report(EntryOutcome::failed, mapped.refusal);
        step.report.path = mapped.relativePath();
        return step;
    }
    // Two entries of the archive on one path: the first keeps it, whatever the client says of
    // files that were there before the run.
    if (mapped.collision != MappedName::Collision::none) {
        step.report =
            report(EntryOutcome::notTested,
                   mapped.collision == MappedName::Collision::conflict
                       ? L"an earlier entry took this path as a file or folder"
                       : L"an earlier entry has the same name, by letter case or once made safe");
        step.report.path = mapped.relativePath();
        return step;
    }
    if (entry.record.folder) {
        TargetFolder::Result made = target->makeFolders(mapped.parts, mapped.parts.size());
        step.report = placed(made.status == TargetFolder::Status::done
                                 ? report(EntryOutcome::done, L"")
                                 : report(EntryOutcome::failed, made.reason),
                             mapped);
        if (made.status == TargetFolder::Status::failed) {
            stop = made.reason;
        }
        std::int64_t seconds = 0;
        if (made.status == TargetFolder::Status::done && entryModifiedTime(entry.record, seconds)) {
            folderTimes.emplace_back(mapped.parts, seconds);
        }
        return step;
    }
    std::wstring unsupported = EntryDecoder::unsupportedReason(entry.record);
    if (!unsupported.empty()) {
        step.report = placed(report(EntryOutcome::notTested, unsupported), mapped);
        return step;
    }
    // The workers find the file's folders there and never race to make them; each folder is made
    // once, for the first of its files.
    if (parentsMade != nullptr && mapped.parts.size() > 1 &&
        parentsMade->count(parentPath(mapped)) == 0) {
        TargetFolder::Result made = target->makeFolders(mapped.parts, mapped.parts.size() - 1);
        if (made.status != TargetFolder::Status::done) {
            step.report = placed(report(EntryOutcome::failed, made.reason), mapped);
            if (made.status == TargetFolder::Status::failed) {
                stop = made.reason;
            }
            return step;
        }
        parentsMade->insert(parentPath(mapped));
    }
    step.decided = false;
    step.mapped = std::move(mapped);
    return step;
}

EntryReport Extraction::extractEntry(const ExtractionEntry& entry, Step& step, Worker& worker) {
    if (target == nullptr) {
        worker.sink.setTarget(nullptr);
        DecodeResult result = decode(worker, entry, worker.sink);
        return report(outcomeOf(result.status), result.reason);
    }
    EntryReport written = writeFile(entry, step.mapped, worker);
    return placed(std::move(written), step.mapped);
}

ExtractionClient::ExistingFile Extraction::askExistingFile(const ExtractionEntry& entry,
                                                           const std::wstring& path) {
    std::lock_guard<std::mutex> hold(clientLock);
    ExtractionClient::ExistingFile answer = client.existingFile(entry, path);
    if (answer == ExtractionClient::ExistingFile::cancel) {
        cancelAnswered = true;
        halt = true;
    }
    return answer;
}

EntryReport Extraction::writeFile(const ExtractionEntry& entry, MappedName& mapped,
                                  Worker& worker) {
    OutputFile file;
    TargetFolder::Result created = target->createFile(mapped.parts, false, file, worker.folders);
    if (created.status == TargetFolder::Status::exists) {
        switch (askExistingFile(entry, target->systemPath(mapped.parts, mapped.parts.size()))) {
        case ExtractionClient::ExistingFile::replace:
            created = target->createFile(mapped.parts, true, file, worker.folders);
            break;
        case ExtractionClient::ExistingFile::skip:
            return report(EntryOutcome::skipped, L"the file is there already");
        case ExtractionClient::ExistingFile::cancel:
            return report(EntryOutcome::cancelled, L"cancelled");
        case ExtractionClient::ExistingFile::keepBoth:
            created = createNumbered(mapped.parts, file, worker.folders);
            break;
        }
    }
    if (created.status != TargetFolder::Status::done) {
        if (created.status == TargetFolder::Status::failed) {
            worker.stop = created.reason;
        }
        return report(EntryOutcome::failed, created.reason);
    }
    // A large entry's file is written on the worker's own writing thread; a failed write there
    // stops the run as one here does.
    const bool behind = entry.record.uncompressedSize >= largeEntry;
    if (behind) {
        worker.writeBehind.start(file);
    }
    worker.sink.setTarget(behind ? static_cast<EntrySink*>(&worker.writeBehind) : &file);
    DecodeResult result = decode(worker, entry, worker.sink);
    worker.sink.setTarget(nullptr);
    if (behind && !worker.writeBehind.finish()) {
        result = DecodeResult{DecodeStatus::sinkFailed, L""};
    }
    if (result.status == DecodeStatus::sinkFailed) {
        worker.stop = L"cannot write " + mapped.relativePath() + L": " + file.error();
        return report(EntryOutcome::failed, file.error());
    }
    if (!result.ok()) {
        file.discard();
        return report(outcomeOf(result.status), result.reason);
    }
    std::int64_t seconds = 0;
    bool hasTime = entryModifiedTime(entry.record, seconds);
    if (!file.commit(hasTime, seconds, entryIsReadOnly(entry.record))) {
        if (file.failureStopsRun()) {
            worker.stop = L"cannot write " + mapped.relativePath() + L": " + file.error();
        }
        return report(EntryOutcome::failed, file.error());
    }
    EntryReport done = report(EntryOutcome::done, L"");
    if (entryIsSymbolicLink(entry.record)) {
        done.notes.push_back(L"symbolic link written as a plain file holding its target");
    }
    return done;
}

TargetFolder::Result Extraction::createNumbered(std::vector<std::wstring>& parts, OutputFile& file,
                                                FolderChain& folders) {
    const std::wstring name = parts.back();
    TargetFolder::Result created;
    for (unsigned number = firstNumber; number <= lastNumber; ++number) {
        parts.back() = numberedName(name, number);
        created = target->createFile(parts, false, file, folders);
        if (created.status != TargetFolder::Status::exists) {
            return created;
        }
    }
    created.status = TargetFolder::Status::refused;
    created.reason = L"every numbered name up to (" + std::to_wstring(lastNumber) + L") is taken";
    return created;
}

// Decodes an encrypted entry with the password known, asking the client for one when there is
// none yet or the last was wrong; the check byte fails before any byte reaches the sink. A worker
// whose password was wrong tries one that another worker got meanwhile before asking again.
DecodeResult Extraction::decode(Worker& worker, const ExtractionEntry& entry, EntrySink& sink) {
    {
        // Shown with the next piece's progress.
        std::lock_guard<std::mutex> hold(clientLock);
        progress.entryName = entry.name;
    }
    if (!entry.record.encrypted() || !EntryDecoder::unsupportedReason(entry.record).empty()) {
        return worker.decoder.decode(entry.record, sink, nullptr, worker.stopFlag);
    }
    bool previousWasWrong = false;
    unsigned triedNumber = 0;
    for (;;) {
        std::string tried;
        {
            std::lock_guard<std::mutex> hold(clientLock);
            if (passwordsRefused) {
                return DecodeResult{DecodeStatus::passwordNeeded, L"skipped, no password given"};
            }
            if (passwordNumber == 0 || (previousWasWrong && triedNumber == passwordNumber)) {
                switch (client.password(password, previousWasWrong)) {
                case ExtractionClient::PasswordAnswer::given:
                    ++passwordNumber;
                    break;
                case ExtractionClient::PasswordAnswer::cancel:
                    passwordsRefused = true;
                    return DecodeResult{DecodeStatus::passwordNeeded,
                                        L"skipped, no password given"};
                case ExtractionClient::PasswordAnswer::none:
                    return previousWasWrong
                               ? DecodeResult{DecodeStatus::wrongPassword, L"wrong password"}
                               : DecodeResult{DecodeStatus::passwordNeeded, L"no password given"};
                }
            }
            tried = password;
            triedNumber = passwordNumber;
        }
        DecodeResult result = worker.decoder.decode(entry.record, sink, &tried, worker.stopFlag);
        if (result.status != DecodeStatus::wrongPassword) {
            return result;
        }
        previousWasWrong = true;
    }
}

} // namespace KAV
