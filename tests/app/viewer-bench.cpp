// viewer-bench ARCHIVE: opens the archive in the real main window and reports, one "key value"
// line each: milliseconds from openFile to the last row listed and painted, to the first row
// count shown, to the first paint that asks for row 0's text, the longest wait between two row
// updates, the longest delay of a message posted every 50 ms from another thread while the rows
// arrive, a sort of every row by size, the longest time the window took to answer a message from
// another process, the longest filter keystroke, and the peak memory in MB.
#include "entries/EntryTable.h"
#include "tests/app/ViewerBench.h"
#include "tests/app/ViewerProbe.h"

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using ViewerBench::now;
using ViewerBench::report;

int rows(KAV::VedUzoDizuVurere& viewer) {
    return static_cast<int>(SendMessageW(viewer.getListView().getHwnd(), LVM_GETITEMCOUNT, 0, 0));
}

// What the hooks share with the measuring loop, all on the window's thread.
struct Watch {
    HWND list = nullptr;
    // Paints of the list under way: dispatched by the loop or sent by an UpdateWindow.
    int listPaints = 0;
    double rowZeroPainted = 0;
};

Watch watch;

void noteRowZeroAsked(const CWPSTRUCT& call) {
    if (call.message != WM_NOTIFY || watch.listPaints == 0 || watch.rowZeroPainted != 0) {
        return;
    }
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(call.lParam);
    if (info->hdr.hwndFrom == watch.list && info->hdr.code == LVN_GETDISPINFOW &&
        info->item.iItem == 0 && (info->item.mask & LVIF_TEXT) != 0) {
        watch.rowZeroPainted = now();
    }
}

LRESULT CALLBACK watchSent(int code, WPARAM wParam, LPARAM lParam) {
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION) {
        watch.listPaints += call.message == WM_PAINT && call.hwnd == watch.list ? 1 : 0;
        noteRowZeroAsked(call);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK watchReturned(int code, WPARAM wParam, LPARAM lParam) {
    const auto& call = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call.message == WM_PAINT && call.hwnd == watch.list) {
        --watch.listPaints;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Dispatches one message, counting the list's paints it holds.
void dispatch(MSG& message) {
    const bool listPaint = message.message == WM_PAINT && message.hwnd == watch.list;
    watch.listPaints += listPaint ? 1 : 0;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    watch.listPaints -= listPaint ? 1 : 0;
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

void measure(ViewerBench::BenchViewer& bench, const wchar_t* archive) {
    KAV::VedUzoDizuVurere& viewer = bench.viewer();
    watch.list = viewer.getListView().getHwnd();
    HHOOK sent = SetWindowsHookExW(WH_CALLWNDPROC, watchSent, nullptr, GetCurrentThreadId());
    HHOOK returned =
        SetWindowsHookExW(WH_CALLWNDPROCRET, watchReturned, nullptr, GetCurrentThreadId());
    const double opened = now();
    ViewerBench::Ticker ticker(viewer.getHwnd());
    viewer.openFile(archive);
    double firstRow = 0;
    double lastChange = opened;
    double longestGap = 0;
    double longestTick = 0;
    int shown = 0;
    // The row count is looked at after every message, since rows keep the queue busy.
    MSG message;
    while (!bench.summaryShown()) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        if (message.message == ViewerBench::Ticker::message) {
            longestTick = std::max(longestTick, ticker.delay(message));
        }
        dispatch(message);
        // The hooks cost every message sent on this thread a call; they are done once row 0 is.
        if (watch.rowZeroPainted != 0 && sent != nullptr) {
            UnhookWindowsHookEx(sent);
            UnhookWindowsHookEx(returned);
            sent = nullptr;
            returned = nullptr;
        }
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
    ticker.stop();
    if (sent != nullptr) {
        UnhookWindowsHookEx(sent);
        UnhookWindowsHookEx(returned);
    }
    report("first_rows_ms", firstRow);
    report("first_paint_ms", watch.rowZeroPainted != 0 ? watch.rowZeroPainted - opened : -1);
    report("longest_update_gap_ms", longestGap);
    report("longest_posted_delay_ms", longestTick);
    std::printf("rows %d\n", rows(viewer));

    const double sortStarted = now();
    ViewerProbe::clickHeader(viewer.getListView().getHwnd(), KAV::EntryTable::sizeColumn);
    dispatchWaiting();
    UpdateWindow(viewer.getListView().getHwnd());
    report("sort_by_size_ms", now() - sortStarted);

    // A person typing a filter, a letter at a time, then clearing it: each keystroke's filtering
    // (the box's change handled: the rows narrowed, the list's count and the summary set), and
    // the keystroke with the repaint that follows it, Wine drawing the rows in view.
    double longestFiltering = 0;
    double longestKeystroke = 0;
    for (const wchar_t* typed : {L"r", L"re", L"rep", L"repo", L"report-00", L""}) {
        const double keyStarted = now();
        SetWindowTextW(viewer.getFilterBox().getHwnd(), typed);
        longestFiltering = std::max(longestFiltering, now() - keyStarted);
        dispatchWaiting();
        UpdateWindow(viewer.getListView().getHwnd());
        longestKeystroke = std::max(longestKeystroke, now() - keyStarted);
    }
    report("longest_filtering_ms", longestFiltering);
    report("longest_filter_keystroke_ms", longestKeystroke);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: viewer-bench ARCHIVE\n", stderr);
        return 2;
    }
    {
        ViewerBench::BenchViewer bench;
        KAV::VedUzoDizuVurere& viewer = bench.viewer();
        PROCESS_INFORMATION pinger = startPinger(viewer.getHwnd());
        // The pinger says it is running once the window has answered it.
        HANDLE pingerReady = CreateEventW(nullptr, TRUE, FALSE, ViewerProbe::pingerReadyEvent);
        while (MsgWaitForMultipleObjects(1, &pingerReady, FALSE, INFINITE, QS_ALLINPUT) !=
               WAIT_OBJECT_0) {
            dispatchWaiting();
        }
        CloseHandle(pingerReady);
        measure(bench, argv[1]);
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
    return 0;
}
