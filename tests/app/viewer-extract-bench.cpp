// viewer-extract-bench ARCHIVE TARGET: opens the archive in the real main window, extracts every
// row into TARGET through File > Extract..., its dialog answered from another thread, and
// reports, one "key value" line each: milliseconds from OK to the end of the run, the longest
// time the progress window's text stayed the same, and the longest delay of a message posted to
// the main window every 50 ms meanwhile.
#include "app/Resources.h"
#include "tests/app/ViewerBench.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace {

using ViewerBench::now;
using ViewerBench::report;

struct Run {
    std::wstring target;
    std::atomic<double> started{0};
    double ended = 0;
    double longestProgressGap = 0;
    DWORD mainThread = 0;
    std::atomic<bool> failed{false};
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
    const double asked = now();
    while ((dialog = ownDialog(L"Extract")) == nullptr && now() - asked < 10000) {
        Sleep(1);
    }
    // Without the dialog the run cannot start: the main loop ends and the benchmark fails.
    if (dialog == nullptr) {
        run.failed = true;
        PostThreadMessageW(run.mainThread, WM_QUIT, 0, 0);
        return 1;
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

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: viewer-extract-bench ARCHIVE TARGET\n", stderr);
        return 2;
    }
    {
        ViewerBench::BenchViewer bench;
        KAV::VedUzoDizuVurere& viewer = bench.viewer();
        run.target = argv[2];
        run.mainThread = GetCurrentThreadId();
        viewer.openFile(argv[1]);
        MSG message;
        while (!bench.summaryShown() && GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        HANDLE answerer = CreateThread(nullptr, 0, answerAndWatch, nullptr, 0, nullptr);
        ViewerBench::Ticker ticker(viewer.getHwnd());
        PostMessageW(viewer.getHwnd(), WM_COMMAND, IDM_FILE_EXTRACT, 0);
        double longestTick = 0;
        bool jobSeen = false;
        while (!(jobSeen && viewer.getJob() == nullptr) &&
               GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == ViewerBench::Ticker::message) {
                longestTick = std::max(longestTick, ticker.delay(message));
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            jobSeen = jobSeen || viewer.getJob() != nullptr;
        }
        run.ended = now();
        ticker.stop();
        WaitForSingleObject(answerer, INFINITE);
        CloseHandle(answerer);
        if (run.failed) {
            std::fputs("viewer-extract-bench: the Extract dialog never showed\n", stderr);
            return 1;
        }
        report("extract_ms", run.ended - run.started);
        report("longest_progress_gap_ms", run.longestProgressGap);
        report("longest_posted_delay_ms", longestTick);
        DestroyWindow(viewer.getHwnd());
    }
    return 0;
}
