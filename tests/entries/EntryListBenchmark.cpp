// Times archives listed into the entry list in a visible frame, as the viewer lists them: from
// the scan's start to its end message, then a sort by size through a header click. Also the
// longest time the window took to answer another thread, and the process's peak memory. Not a
// test: run by hand under Wine with the archives' paths.
#include "tests/window/WindowTestSupport.h"
#include "tests/entries/EntryListFrame.h"
#include "entries/EntryTable.h"

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr DWORD pingInterval = 5;
constexpr UINT pingTimeout = 60000;

double nowMilliseconds() {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Sends WM_NULL to a window from a thread of its own and keeps the longest wait for an answer.
class Pinger {
public:
    explicit Pinger(HWND window) : window(window) {
        thread = CreateThread(nullptr, 0, &Pinger::run, this, 0, nullptr);
    }
    // Answers the last ping while it waits for the thread to end.
    ~Pinger() {
        stopping = true;
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) !=
               WAIT_OBJECT_0) {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        }
        CloseHandle(thread);
    }

    double takeLongest() { return longest.exchange(0); }

private:
    static DWORD WINAPI run(void* self) {
        static_cast<Pinger*>(self)->ping();
        return 0;
    }

    void ping() {
        while (!stopping) {
            const double sent = nowMilliseconds();
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, pingTimeout, &answer);
            const double waited = nowMilliseconds() - sent;
            if (waited > longest) {
                longest = waited;
            }
            Sleep(pingInterval);
        }
    }

    HWND window;
    HANDLE thread = nullptr;
    std::atomic<bool> stopping{false};
    std::atomic<double> longest{0};
};

// Dispatches this thread's messages for a while, so that the list paints what it holds.
void settle(DWORD milliseconds) {
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < milliseconds) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

double peakMegabytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

bool measure(const wchar_t* path) {
    ZipTesting::EntryListFrame list;
    settle(200);
    Pinger pinger(list.listView().getHwnd());
    if (!list.scan(path)) {
        std::fwprintf(stderr, L"%ls: the scan failed\n", path);
        return false;
    }
    const double scanWait = pinger.takeLongest();
    const double sortStarted = nowMilliseconds();
    list.clickHeader(KAV::EntryTable::sizeColumn);
    UpdateWindow(list.listView().getHwnd());
    const double sortTime = nowMilliseconds() - sortStarted;
    settle(100);
    const double sortWait = pinger.takeLongest();
    std::wprintf(L"%ls: %d rows, listed in %lu ms (longest wait %.1f ms); sorted by size in "
                 L"%.1f ms (longest wait %.1f ms); peak memory %.1f MB\n",
                 path, list.entryList().getTable().size(), list.scanMilliseconds(), scanWait,
                 sortTime, sortWait, peakMegabytes());
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    KAV::initializeLibrary(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    KAV::Application application(L"KavEntryListBenchmark", 0, nullptr);
    bool measured = argc > 1;
    for (int index = 1; index < argc; ++index) {
        measured = measure(argv[index]) && measured;
    }
    return measured ? 0 : 1;
}
