// What the window tests share: the library started once with one Application, and helpers for
// real message loops and for the message boxes the library shows.
#pragma once

#include "foundation/Platform.h"
#include "tests/window/WindowText.h"
#include "window/Application.h"
#include "window/View.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace KAV::Test {

// The exit code with which a LoopWatchdog ends a loop that would otherwise never end.
constexpr int watchdogExitCode = 99;

Application& application();
// Where a test main keeps the Application it made for the run.
Application*& testApplication();

using Pairs = std::vector<std::pair<ArgKey, ArgValue>>;

inline void fill(Args& args, const Pairs& pairs) {
    for (const auto& [key, value] : pairs) {
        args.set(key, value);
    }
}

struct Rectangle {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const Rectangle& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rectangle& r) {
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

inline Rectangle geometryOf(View& view) {
    Rectangle r = {};
    view.getGeometry(r.x, r.y, r.width, r.height);
    return r;
}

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

// The message text of a message box.
std::wstring boxText(HWND box);

} // namespace KAV::Test
