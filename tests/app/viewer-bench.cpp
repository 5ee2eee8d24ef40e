// viewer-bench ARCHIVE: opens the archive in the real main window and reports, one "key value"
// line each: milliseconds from openFile to the last row listed and painted, to the first row
// shown, the longest wait between two row updates, a sort of every row by size, the longest time
// the window took to answer a message from another process, and the peak memory in MB.
#include "app/VedUzoDizuVurere.h"
#include "tests/app/ViewerProbe.h"
#include "window/Application.h"

#include <commctrl.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int summaryPart = 1;
constexpr int sizeColumn = 4;

double now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool summaryShown(KAV::VedUzoDizuVurere& viewer) {
    return LOWORD(SendMessageW(viewer.getArchiveStatusBar().getHwnd(), SB_GETTEXTLENGTHW,
                               summaryPart, 0)) > 0;
}

int rows(KAV::VedUzoDizuVurere& viewer) {
    return static_cast<int>(SendMessageW(viewer.getListView().getHwnd(), LVM_GETITEMCOUNT, 0, 0));
}

void dispatchWaiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Starts viewer-probe's pinger on the window; it prints its longest answer time when the window
// goes away.
PROCESS_INFORMATION startPinger(HWND window) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring line = program;
    line = L"\"" + line.substr(0, line.find_last_of(L"\\/")) + L"\\viewer-probe.exe\" ping " +
           std::to_wstring(reinterpret_cast<std::uintptr_t>(window));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                   &process);
    return process;
}

void report(const char* key, double value) {
    std::printf("%s %.1f\n", key, value);
}

void measure(KAV::VedUzoDizuVurere& viewer, const wchar_t* archive) {
    const double opened = now();
    viewer.openFile(archive);
    double firstRow = 0;
    double lastChange = opened;
    double longestGap = 0;
    int shown = 0;
    // The row count is looked at after every message, since rows keep the queue busy.
    MSG message;
    while (!summaryShown(viewer)) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        const int count = rows(viewer);
        if (count != shown) {
            const double changed = now();
            firstRow = shown == 0 ? changed - opened : firstRow;
            longestGap = std::max(longestGap, changed - lastChange);
            lastChange = changed;
            shown = count;
        }
    }
    UpdateWindow(viewer.getListView().getHwnd());
    report("listed_ms", now() - opened);
    report("first_rows_ms", firstRow);
    report("longest_update_gap_ms", longestGap);
    std::printf("rows %d\n", rows(viewer));

    const double sortStarted = now();
    ViewerProbe::clickHeader(viewer.getListView().getHwnd(), sizeColumn);
    dispatchWaiting();
    UpdateWindow(viewer.getListView().getHwnd());
    report("sort_by_size_ms", now() - sortStarted);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: viewer-bench ARCHIVE\n", stderr);
        return 2;
    }
    KAV::initializeLibrary(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    OleInitialize(nullptr);
    {
        KAV::Application application(L"VedUzoDizuVurere", 0, nullptr);
        KAV::Args args;
        KAV::VedUzoDizuVurere viewer(&application, KAV::VedUzoDizuVurere::programName, args);
        ShowWindow(viewer.getHwnd(), SW_SHOWNORMAL);
        UpdateWindow(viewer.getHwnd());
        PROCESS_INFORMATION pinger = startPinger(viewer.getHwnd());
        // The pinger says it is running once the window has answered it.
        HANDLE pingerReady = CreateEventW(nullptr, TRUE, FALSE, ViewerProbe::pingerReadyEvent);
        while (MsgWaitForMultipleObjects(1, &pingerReady, FALSE, INFINITE, QS_ALLINPUT) !=
               WAIT_OBJECT_0) {
            dispatchWaiting();
        }
        CloseHandle(pingerReady);
        measure(viewer, argv[1]);
        std::fflush(stdout);
        DestroyWindow(viewer.getHwnd());
        while (MsgWaitForMultipleObjects(1, &pinger.hProcess, FALSE, INFINITE, QS_ALLINPUT) !=
               WAIT_OBJECT_0) {
            dispatchWaiting();
        }
        CloseHandle(pinger.hThread);
        CloseHandle(pinger.hProcess);
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    report("peak_memory_mb", static_cast<double>(memory.PeakPagefileUsage) / (1024 * 1024));
    report("peak_working_set_mb", static_cast<double>(memory.PeakWorkingSetSize) / (1024 * 1024));
    OleUninitialize();
    return 0;
}
