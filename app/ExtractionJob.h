// One test or extraction of an archive's entries on a thread of its own, which deals the files
// out to a worker per core. Progress is kept for the window to read on its timer; a password or a
// file that is already there is asked of the window with a sent message, which every worker
// waits on; the end is posted.
#pragma once

#include "extract/Extraction.h"

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace KAV {

// Sent by the worker: wParam is non-zero after a wrong password, lParam the std::string to fill.
// The window answers an ExtractionClient::PasswordAnswer.
constexpr UINT WM_JOB_PASSWORD = WM_APP + 40;
// Sent by the worker: lParam is the ExistingFileQuestion. The window answers a JobCollision.
constexpr UINT WM_JOB_EXISTING_FILE = WM_APP + 41;
// Posted once the run has ended; no parameters.
constexpr UINT WM_JOB_DONE = WM_APP + 42;

enum class JobCollision { replace, skip, replaceAll, skipAll, cancel, keepBoth };

struct ExistingFileQuestion {
    const ExtractionEntry* entry;
    const std::wstring* path;
};

class ExtractionJob : public ExtractionClient {
public:
    enum class Kind { test, extract };

    // `target` is the folder for an extraction, empty for a test; the entries are those
    // chosenEntries gives, whose records the run reads from the archive first.
    ExtractionJob(HWND window, Kind kind, std::wstring archivePath,
                  std::vector<ExtractionEntry> entries, std::wstring target);
    ExtractionJob(const ExtractionJob&) = delete;
    ExtractionJob& operator=(const ExtractionJob&) = delete;
    // Cancels a run still going and waits for its end.
    ~ExtractionJob() override;

    // False when the thread cannot be made.
    bool start();
    // Runs on the calling thread instead, and posts no end.
    void runHere();
    // Stops the run at its next piece; the entry being written is removed.
    void cancel();
    // Holds every worker at its next piece until `resume` or `cancel`, while the window asks
    // whether to stop: what the user sees while deciding is what the answer applies to.
    void hold();
    void resume();
    bool isCancelled() const { return cancelled; }
    // Waits for the thread's end, answering the messages it sends meanwhile.
    void wait();

    Kind getKind() const { return kind; }
    const std::wstring& getTarget() const { return target; }
    ExtractionProgress getProgress() const;
    // Valid once WM_JOB_DONE has come.
    const ExtractionSummary& getSummary() const { return summary; }
    // "NAME: REASON" for each entry that failed or could not be tested or extracted.
    const std::vector<std::wstring>& getProblems() const { return problems; }
    // The paths below the target of the files written, "\\" between parts.
    const std::vector<std::wstring>& getWritten() const { return written; }
    // The path below the target of each entry written or made, by the entry's name.
    const std::vector<std::pair<std::wstring, std::wstring>>& getPaths() const { return paths; }

    PasswordAnswer password(std::string& password, bool previousWasWrong) override;
    ExistingFile existingFile(const ExtractionEntry& entry, const std::wstring& path) override;
    void onProgress(const ExtractionProgress& progress) override;
    void onEntryDone(const ExtractionEntry& entry, const EntryReport& report) override;

private:
    static DWORD WINAPI runThread(void* job);
    void run();

    HWND window;
    Kind kind;
    std::wstring archivePath;
    std::vector<ExtractionEntry> entries;
    std::wstring target;
    std::atomic<bool> cancelled{false};
    HANDLE thread = nullptr;
    mutable std::mutex progressLock;
    ExtractionProgress progress;
    // Guarded by progressLock; the workers wait on `resumed` while it is set.
    bool held = false;
    std::condition_variable resumed;
    ExtractionSummary summary;
    std::vector<std::wstring> problems;
    std::vector<std::wstring> written;
    std::vector<std::pair<std::wstring, std::wstring>> paths;
    bool postsEnd = true;
    // Set by Replace all or Skip all, for the rest of the run.
    bool replaceAll = false;
    bool skipAll = false;
};

} // namespace KAV
