// overlap-check-time ARCHIVE: times the overlap check alone (EntryOverlap::mark) over the
// archive's directory, read once: in directory order, and shuffled, as a directory whose order is
// not the data's would be. Prints the median of the runs, and the same per 100,000 entries; for
// the benchmark, not the tests.
#include "extract/CollectingParser.h"
#include "extract/EntryOverlap.h"
#include "foundation/StringConverter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int timedRuns = 21;
constexpr double perEntries = 100000;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

double medianMilliseconds(std::vector<KAV::ExtractionEntry>& entries) {
    std::vector<double> times;
    for (int run = 0; run < timedRuns; ++run) {
        const Clock::time_point start = Clock::now();
        KAV::EntryOverlap::mark(entries);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int measure(const wchar_t* path) {
    KAV::CollectingParser directory;
    if (directory.read(path) != 0) {
        std::fputs("overlap-check-time: the archive cannot be read\n", stderr);
        return exitFailure;
    }
    std::vector<KAV::ExtractionEntry> entries = std::move(directory.entries);
    if (entries.empty()) {
        std::fputs("overlap-check-time: the archive has no entries\n", stderr);
        return exitFailure;
    }
    const double inOrder = medianMilliseconds(entries);
    std::shuffle(entries.begin(), entries.end(), std::mt19937(1));
    const double shuffled = medianMilliseconds(entries);
    const double scale = perEntries / static_cast<double>(entries.size());
    std::printf("overlap check of %zu entries, median of %d runs: %.2f ms in directory order "
                "(%.2f ms per 100,000 entries), %.2f ms shuffled (%.2f ms per 100,000)\n",
                entries.size(), timedRuns, inOrder, inOrder * scale, shuffled, shuffled * scale);
    return 0;
}

int usage() {
    std::fputs("usage: overlap-check-time ARCHIVE\n", stderr);
    return exitUsage;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    return argc == 2 ? measure(argv[1]) : usage();
}
#else
int main(int argc, char** argv) {
    KAV::StringConverter converter;
    std::unique_ptr<wchar_t[]> path(argc == 2 ? converter.toWide(argv[1], -1, CP_UTF8) : nullptr);
    return path ? measure(path.get()) : usage();
}
#endif
