/*
 * Runs the real main window inside the benchmark's process and measures how late its thread
 * handles messages. Ticker's thread posts the elapsed milliseconds in lParam, and delay compares
 * them with the same clock when the message is handled. BenchViewer relies on its member order:
 * library and OLE come up before the application and window, and OLE ends after them.
 */
#include "tests/app/ViewerBench.h"

#include <commctrl.h>
#include <ole2.h>

#include <cstdio>

namespace ViewerBench {

namespace {

constexpr int summaryPart = 1;
constexpr DWORD tickInterval = 50;

} // namespace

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

void report(const char* key, double value) {
    std::printf("%s %.1f\n", key, value);
}

BenchViewer::Library::Library() {
    KAV::initializeLibrary(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    OleInitialize(nullptr);
}

BenchViewer::Library::~Library() {
    OleUninitialize();
}

BenchViewer::BenchViewer()
    : application(L"VedUzoDizuVurere", 0, nullptr),
      mainWindow(&application, KAV::VedUzoDizuVurere::programName, args) {
    ShowWindow(mainWindow.getHwnd(), SW_SHOWNORMAL);
    UpdateWindow(mainWindow.getHwnd());
}

bool BenchViewer::summaryShown() {
    // The low word is the text's length; the high word holds its drawing type.
    return LOWORD(SendMessageW(mainWindow.getArchiveStatusBar().getHwnd(), SB_GETTEXTLENGTHW,
                               summaryPart, 0)) > 0;
}

// thread is the last member, because run reads the others as soon as it starts.
Ticker::Ticker(HWND window)
    : window(window), started(now()), thread(CreateThread(nullptr, 0, run, this, 0, nullptr)) {}

double Ticker::delay(const MSG& tick) const {
    // A tick posted at 150 and handled at 162.4 gives 12.4.
    return now() - started - static_cast<double>(tick.lParam);
}

void Ticker::stop() {
    if (thread == nullptr) {
        return;
    }
    ticking = false;
    // The thread uses this object, so it must end first; that can take one sleep.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
}

DWORD WINAPI Ticker::run(void* ticker) {
    auto& self = *static_cast<Ticker*>(ticker);
    while (self.ticking) {
        PostMessageW(self.window, message, 0, static_cast<LPARAM>(now() - self.started));
        Sleep(tickInterval);
    }
    return 0;
}

} // namespace ViewerBench
