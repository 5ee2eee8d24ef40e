// viewer-extract-bench ARCHIVE TARGET: opens the archive in the real main window, extracts every
// row into TARGET through File > Extract..., its dialog answered from another thread, and
// reports, one "key value" line each: milliseconds from OK to the end of the run, the longest
// time the progress window's text stayed the same, and the longest delay of a message posted to
// the main window every 50 ms meanwhile.
#include "app/Resources.h"
#include "app/VedUzoDizuVurere.h"
#include "window/Application.h"

#include <ole2.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr UINT tickMessage = WM_APP + 13;
constexpr DWORD tickInterval = 50;
constexpr int summaryPart = 1;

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

struct Run {
    HWND window = nullptr;
    std::wstring target;
    std::atomic<bool> ticking{true};
    std::atomic<double> started{0};
    double ended = 0;
    double longestProgressGap = 0;
};

Run run;

HWND ownDialog(const wchar_t* title) {
    HWND found = nullptr;
    while ((found = FindWindowExW(nullptr, found, L"#32770", title)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(found, &owner);
        if (owner == GetCurrentProcessId() && IsWindowVisible(found)) {
            return found;
        }
    }
    return nullptr;
}

std::wstring textOf(HWND control) {
    wchar_t text[256] = {};
    SendMessageW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
}

// Answers the Extract dialog, then watches the progress window's text until it goes.
DWORD WINAPI answerAndWatch(void*) {
    HWND dialog = nullptr;
    while ((dialog = ownDialog(L"Extract")) == nullptr) {
        Sleep(1);
    }
    SendDlgItemMessageW(dialog, IDC_EXTRACT_TARGET, WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(run.target.c_str()));
    run.started = now();
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    HWND progress = nullptr;
    while ((progress = ownDialog(L"Extracting")) == nullptr && now() - run.started < 10000) {
        Sleep(1);
    }
    std::wstring shown;
    double changed = now();
    while (progress != nullptr && IsWindow(progress)) {
        const std::wstring text = textOf(GetDlgItem(progress, IDC_PROGRESS_TEXT));
        if (text != shown) {
            run.longestProgressGap = std::max(run.longestProgressGap, now() - changed);
            changed = now();
            shown = text;
        }
        Sleep(5);
    }
    return 0;
}

DWORD WINAPI tick(void*) {
    while (run.ticking) {
        PostMessageW(run.window, tickMessage, 0, static_cast<LPARAM>(now()));
        Sleep(tickInterval);
    }
    return 0;
}

bool summaryShown(KAV::VedUzoDizuVurere& viewer) {
    return SendMessageW(viewer.getArchiveStatusBar().getHwnd(), SB_GETTEXTLENGTHW, summaryPart,
                        0) != 0;
}

void report(const char* key, double value) {
    std::printf("%s %.1f\n", key, value);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: viewer-extract-bench ARCHIVE TARGET\n", stderr);
        return 2;
    }
    KAV::initializeLibrary(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    OleInitialize(nullptr);
    {
        KAV::Application application(L"VedUzoDizuVurere", 0, nullptr);
        KAV::Args args;
        KAV::VedUzoDizuVurere viewer(&application, KAV::VedUzoDizuVurere::programName, args);
        ShowWindow(viewer.getHwnd(), SW_SHOWNORMAL);
        run.window = viewer.getHwnd();
        run.target = argv[2];
        viewer.openFile(argv[1]);
        MSG message;
        while (!summaryShown(viewer) && GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        HANDLE answerer = CreateThread(nullptr, 0, answerAndWatch, nullptr, 0, nullptr);
        HANDLE ticker = CreateThread(nullptr, 0, tick, nullptr, 0, nullptr);
        PostMessageW(viewer.getHwnd(), WM_COMMAND, IDM_FILE_EXTRACT, 0);
        double longestTick = 0;
        bool jobSeen = false;
        while (!(jobSeen && viewer.getJob() == nullptr) &&
               GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == tickMessage) {
                longestTick = std::max(longestTick, now() - static_cast<double>(message.lParam));
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            jobSeen = jobSeen || viewer.getJob() != nullptr;
        }
        run.ended = now();
        run.ticking = false;
        WaitForSingleObject(answerer, INFINITE);
        WaitForSingleObject(ticker, INFINITE);
        CloseHandle(answerer);
        CloseHandle(ticker);
        report("extract_ms", run.ended - run.started);
        report("longest_progress_gap_ms", run.longestProgressGap);
        report("longest_posted_delay_ms", longestTick);
        DestroyWindow(viewer.getHwnd());
    }
    OleUninitialize();
    return 0;
}
