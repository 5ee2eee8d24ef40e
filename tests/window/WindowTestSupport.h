// What the window tests share: the library started once with one Application, and helpers for
// real message loops and for the message boxes the library shows.
#pragma once

#include "foundation/Platform.h"
#include "window/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KAV::Test {

// The exit code with which a LoopWatchdog ends a loop that would otherwise never end.
constexpr int watchdogExitCode = 99;

Application& application();

// Handles whatever waits in this thread's queue and drops quit messages.
void drainMessages();

// Starts every case with an empty queue and leaves none behind.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { drainMessages(); }
    void TearDown() override { drainMessages(); }
};

// Ends the running message loop with watchdogExitCode after a few seconds.
class LoopWatchdog {
public:
    explicit LoopWatchdog(UINT milliseconds = 5000);
    LoopWatchdog(const LoopWatchdog&) = delete;
    LoopWatchdog& operator=(const LoopWatchdog&) = delete;
    ~LoopWatchdog();

private:
    UINT_PTR timer;
};

struct MessageBoxSeen {
    std::wstring caption;
    std::wstring text;
};

// While it lives, records and closes every message box of this thread, so that code which shows
// one can run unattended. One at a time.
class MessageBoxCloser {
public:
    MessageBoxCloser();
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;
    ~MessageBoxCloser();

    const std::vector<MessageBoxSeen>& boxes() const { return seen; }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK closeIfBox(HWND window, LPARAM closer);

    UINT_PTR timer;
    std::vector<MessageBoxSeen> seen;
};

std::wstring windowText(HWND window);
std::wstring className(HWND window);

} // namespace KAV::Test
