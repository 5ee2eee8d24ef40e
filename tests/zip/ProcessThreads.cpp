/*
 * Counts this process's threads from a system snapshot on Windows and from /proc elsewhere, and
 * polls that count until it falls to an expected number or a time limit passes.
 */
#include "tests/zip/ProcessThreads.h"

#include "foundation/Platform.h"

#include <chrono>

#ifdef _WIN32
#include <tlhelp32.h>
#else
#include <filesystem>
#include <iterator>
#endif

namespace ZipTesting {

namespace {

constexpr std::chrono::seconds settleLimit{5};
constexpr DWORD settleStepMilliseconds = 1;

} // namespace

#ifdef _WIN32
std::size_t processThreadCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    std::size_t count = 0;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL found = Thread32First(snapshot, &entry); found;
         found = Thread32Next(snapshot, &entry)) {
        // The snapshot holds the threads of all processes, so those of others add 0.
        count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    }
    CloseHandle(snapshot);
    return count;
}
#else
std::size_t processThreadCount() {
    std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}
#endif

// With 3 expected and 5 found, it polls until 3 or fewer remain; at the deadline the higher count
// goes back to the caller.
std::size_t threadCountSettlingAt(std::size_t expected) {
    auto deadline = std::chrono::steady_clock::now() + settleLimit;
    std::size_t count = processThreadCount();
    while (count > expected && std::chrono::steady_clock::now() < deadline) {
        Sleep(settleStepMilliseconds);
        count = processThreadCount();
    }
    return count;
}

} // namespace ZipTesting
