#include "app/ExtractionJob.h"

#include "app/EntryChoice.h"
#include "extract/WorkerBudget.h"
#include "window/ThreadWait.h"

#include <utility>

namespace KAV {

ExtractionJob::ExtractionJob(HWND window, Kind kind, std::wstring archivePath,
                             std::vector<ExtractionEntry> entries, std::wstring target)
    : window(window), kind(kind), archivePath(std::move(archivePath)), entries(std::move(entries)),
      target(std::move(target)) {}

ExtractionJob::~ExtractionJob() {
    // Cancelling comes first so that the wait is short; the thread uses this object and must have
    // ended before the members go.
    cancel();
    wait();
}

void ExtractionJob::cancel() {
    cancelled = true;
    resume();
}

void ExtractionJob::hold() {
    std::lock_guard<std::mutex> lock(progressLock);
    held = true;
}

void ExtractionJob::resume() {
    {
        std::lock_guard<std::mutex> lock(progressLock);
        held = false;
    }
    resumed.notify_all();
}

bool ExtractionJob::start() {
    thread = CreateThread(nullptr, 0, runThread, this, 0, nullptr);
    return thread != nullptr;
}

void ExtractionJob::runHere() {
    // The caller learns of the end by the return, so no WM_JOB_DONE is posted.
    postsEnd = false;
    run();
}

void ExtractionJob::wait() {
    if (thread == nullptr) {
        return;
    }
    // The worker may be sending a question to this thread: it is answered, so the worker ends.
    waitAnsweringSends(thread);
    CloseHandle(thread);
    // Cleared so that a second wait, such as the destructor's, returns at once.
    thread = nullptr;
}

DWORD WINAPI ExtractionJob::runThread(void* job) {
    static_cast<ExtractionJob*>(job)->run();
    return 0;
}

void ExtractionJob::run() {
    std::wstring reason;
    entries = resolveEntries(archivePath, entries, reason);
    if (!reason.empty()) {
        summary.stopReason = reason;
        if (postsEnd) {
            PostMessageW(window, WM_JOB_DONE, 0, 0);
        }
        return;
    }
    Extraction extraction(*this, &cancelled, workerCount());
    summary = kind == Kind::test ? extraction.test(archivePath, entries)
                                 : extraction.extract(archivePath, entries, target);
    if (postsEnd) {
        PostMessageW(window, WM_JOB_DONE, 0, 0);
    }
}

ExtractionProgress ExtractionJob::getProgress() const {
    std::lock_guard<std::mutex> hold(progressLock);
    return progress;
}

ExtractionClient::PasswordAnswer ExtractionJob::password(std::string& password,
                                                         bool previousWasWrong) {
    if (cancelled) {
        return PasswordAnswer::cancel;
    }
    // The window can write through this pointer because SendMessageW returns only after the
    // message is handled.
    return static_cast<PasswordAnswer>(SendMessageW(window, WM_JOB_PASSWORD, previousWasWrong,
                                                    reinterpret_cast<LPARAM>(&password)));
}

ExtractionClient::ExistingFile ExtractionJob::existingFile(const ExtractionEntry& entry,
                                                           const std::wstring& path) {
    if (cancelled) {
        return ExistingFile::cancel;
    }
    if (replaceAll || skipAll) {
        return replaceAll ? ExistingFile::replace : ExistingFile::skip;
    }
    ExistingFileQuestion question{&entry, &path};
    const auto answer = static_cast<JobCollision>(
        SendMessageW(window, WM_JOB_EXISTING_FILE, 0, reinterpret_cast<LPARAM>(&question)));
    switch (answer) {
    case JobCollision::replaceAll:
        replaceAll = true;
        return ExistingFile::replace;
    case JobCollision::skipAll:
        skipAll = true;
        return ExistingFile::skip;
    case JobCollision::replace:
        return ExistingFile::replace;
    case JobCollision::skip:
        return ExistingFile::skip;
    case JobCollision::keepBoth:
        return ExistingFile::keepBoth;
    default:
        cancelled = true;
        return ExistingFile::cancel;
    }
}

void ExtractionJob::onProgress(const ExtractionProgress& done) {
    // Every worker reports each piece here, one at a time, so waiting here holds them all.
    std::unique_lock<std::mutex> lock(progressLock);
    progress = done;
    resumed.wait(lock, [&] { return !held || cancelled; });
}

void ExtractionJob::onEntryDone(const ExtractionEntry& entry, const EntryReport& report) {
    // Skipped files were there before and kept on the user's own answer: counted, not listed.
    // Entries not written for any other reason are not extracted, and listed with it.
    if (report.outcome == EntryOutcome::failed || report.outcome == EntryOutcome::notTested) {
        problems.push_back(entry.name + L": " + report.reason);
    }
    if (report.outcome == EntryOutcome::done && kind == Kind::extract) {
        std::wstring path = report.path;
        for (auto& unit : path) {
            unit = unit == L'/' ? L'\\' : unit;
        }
        // Folders are listed here with their entry names, but only files go into written. These
        // lists are filled without the lock, so other threads must wait for the run's end to read
        // them.
        paths.emplace_back(entry.name, path);
        if (!entry.record.folder) {
            written.push_back(path);
        }
    }
}

} // namespace KAV
