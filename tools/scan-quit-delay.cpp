// scan-quit-delay ARCHIVE [RUNS]: times how soon WM_PARSER_QUIT ends a scan. Each run starts a
// scan of the archive, posts the quit once the scan has reported a number of entries that differs
// from run to run, and measures from the post to the end of the walk: the quit's stop, or the
// archive's end when the walk gets there before it next looks at its queue. Prints the shortest,
// median and longest delay in milliseconds and how many runs the quit stopped; for the benchmark,
// not the tests.
#include "foundation/Platform.h"
#include "foundation/StringConverter.h"
#include "zip/ZipFileParser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ScanEnd = KAV::ZipFileParser::ScanEnd;

constexpr int defaultRuns = 20;
constexpr int firstQuitEntry = 1000;
constexpr int quitEntryStep = 1500;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// What one scan saw, kept past the scanner's deletion of itself.
struct ScanTiming {
    HANDLE midway = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int quitEntry = 0;
    Clock::time_point end;
    ScanEnd how = ScanEnd::complete;
};

// Reports nothing; signals `midway` at the chosen entry, or at the end of a walk that never gets
// there, and notes when the walk ends.
class TimingParser : public KAV::ZipFileParser {
public:
    explicit TimingParser(ScanTiming& timing) : timing(timing) {}

    void onEntry(const KAV::ZipEntry&) override {
        if (entryCount == timing.quitEntry) {
            SetEvent(timing.midway);
        }
    }
    void onFolder(const KAV::ZipEntry&) override {}
    void onScanEnd(ScanEnd how) override {
        timing.end = Clock::now();
        timing.how = how;
        SetEvent(timing.midway);
    }

private:
    ScanTiming& timing;
};

// How a run ended: milliseconds from the quit's post to the walk's end, negative when the walk
// ended before the post or the archive could not be loaded, and whether the quit stopped it.
struct QuitOutcome {
    double delay;
    bool stopped;
};

QuitOutcome quitDelay(const wchar_t* path, int quitEntry) {
    ScanTiming timing;
    timing.quitEntry = quitEntry;
    auto* parser = new TimingParser(timing);
    try {
        parser->load(path);
    } catch (int) {
        delete parser;
        CloseHandle(timing.midway);
        return {-1, false};
    }
    DWORD threadId = parser->getThreadId();
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
    parser->start();
    WaitForSingleObject(timing.midway, INFINITE);
    Clock::time_point posted = Clock::now();
    PostThreadMessageW(threadId, KAV::WM_PARSER_QUIT, 0, 0);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(timing.midway);
    return {std::chrono::duration<double, std::milli>(timing.end - posted).count(),
            timing.how == ScanEnd::stopped};
}

int measure(const wchar_t* path, int runs) {
    std::vector<double> delays;
    int stopped = 0;
    for (int run = 0; run < runs; ++run) {
        QuitOutcome outcome = quitDelay(path, firstQuitEntry + run * quitEntryStep);
        if (outcome.delay >= 0) {
            delays.push_back(outcome.delay);
            stopped += outcome.stopped ? 1 : 0;
        }
    }
    if (delays.empty()) {
        std::fputs("scan-quit-delay: no scan was still running when its quit was posted\n", stderr);
        return exitFailure;
    }
    std::sort(delays.begin(), delays.end());
    std::printf("quit delay in ms: min %.1f, median %.1f, max %.1f (%zu of %d runs timed, %d of "
                "them stopped by the quit, the others at the archive's end)\n",
                delays.front(), delays[delays.size() / 2], delays.back(), delays.size(), runs,
                stopped);
    return delays.size() == static_cast<std::size_t>(runs) ? 0 : exitFailure;
}

int usage() {
    std::fputs("usage: scan-quit-delay ARCHIVE [RUNS]\n", stderr);
    return exitUsage;
}

int measure(const wchar_t* path, const wchar_t* runs) {
    int count = runs != nullptr ? static_cast<int>(std::wcstol(runs, nullptr, 10)) : defaultRuns;
    return count > 0 ? measure(path, count) : usage();
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    return argc == 2 || argc == 3 ? measure(argv[1], argc == 3 ? argv[2] : nullptr) : usage();
}
#else
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        return usage();
    }
    KAV::StringConverter converter;
    std::unique_ptr<wchar_t[]> path(converter.toWide(argv[1], -1, CP_UTF8));
    std::unique_ptr<wchar_t[]> runs(argc == 3 ? converter.toWide(argv[2], -1, CP_UTF8) : nullptr);
    return path ? measure(path.get(), runs.get()) : usage();
}
#endif
