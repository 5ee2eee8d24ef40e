// What the viewer benchmarks share: the real main window in this process, made as the program's
// entry makes it and shown; a clock; a ticker that tells how late the window's thread handles a
// message; and the "key value" lines they print.
#pragma once

#include "app/VedUzoDizuVurere.h"
#include "window/Application.h"

#include <windows.h>

#include <atomic>

namespace ViewerBench {

// Milliseconds from a fixed start, to a fraction of one.
double now();
// Prints one "key value" line.
void report(const char* key, double value);

class BenchViewer {
public:
    BenchViewer();
    BenchViewer(const BenchViewer&) = delete;
    BenchViewer& operator=(const BenchViewer&) = delete;

    KAV::VedUzoDizuVurere& viewer() { return mainWindow; }
    // Whether the status bar shows its summary, as it does once a scan has ended.
    bool summaryShown();

private:
    // Sets up the library and OLE before the window is made, and ends OLE after it has gone.
    struct Library {
        Library();
        ~Library();
    };

    Library library;
    KAV::Application application;
    KAV::Args args;
    KAV::VedUzoDizuVurere mainWindow;
};

// Posts `message` to the window every 50 ms from a thread of its own until stopped; lParam holds
// the milliseconds since the ticker started, so that each tick tells how late it was handled.
class Ticker {
public:
    static constexpr UINT message = WM_APP + 13;

    explicit Ticker(HWND window);
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    ~Ticker() { stop(); }

    // Milliseconds from the tick's post to now.
    double delay(const MSG& tick) const;
    // Ends the thread and waits for it.
    void stop();

private:
    static DWORD WINAPI run(void* ticker);

    HWND window;
    double started;
    std::atomic<bool> ticking{true};
    HANDLE thread;
};

} // namespace ViewerBench
