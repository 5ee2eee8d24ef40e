/*
 * Lets window tests run unattended: it empties the thread's message queue, ends loops that would
 * hang, and records and dismisses message boxes. Both guards rest on timers without a window, so
 * their callbacks run only while some loop on this thread dispatches messages, the modal loop
 * inside a message box included. A file-level pointer leads the static timer callback to the live
 * MessageBoxCloser.
 */
#include "tests/window/WindowTestSupport.h"

namespace KAV::Test {

namespace {

constexpr UINT boxPollMilliseconds = 20;
const wchar_t dialogClass[] = L"#32770";
const wchar_t staticClass[] = L"Static";

MessageBoxCloser* activeCloser = nullptr;

void CALLBACK endLoop(HWND, UINT, UINT_PTR, DWORD) {
    PostQuitMessage(watchdogExitCode);
}

// The message text of a box: the text of its first static child that has one.
BOOL CALLBACK findBoxText(HWND child, LPARAM text) {
    if (className(child) == staticClass && GetWindowTextLengthW(child) > 0) {
        *reinterpret_cast<std::wstring*>(text) = windowText(child);
        return FALSE;
    }
    return TRUE;
}

} // namespace

Application*& testApplication() {
    // Null until the test main stores its Application through the returned reference, so
    // application() must not be called before that.
    static Application* running = nullptr;
    return running;
}

Application& application() {
    return *testApplication();
}

void drainMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Paint requests stay queued until a window procedure has painted.
        if (message.message != WM_QUIT) {
            DispatchMessageW(&message);
        }
    }
}

LoopWatchdog::LoopWatchdog(UINT milliseconds)
    : timer(SetTimer(nullptr, 0, milliseconds, endLoop)) {}

LoopWatchdog::~LoopWatchdog() {
    KillTimer(nullptr, timer);
}

MessageBoxCloser::MessageBoxCloser() : timer(SetTimer(nullptr, 0, boxPollMilliseconds, onTimer)) {
    activeCloser = this;
}

MessageBoxCloser::~MessageBoxCloser() {
    KillTimer(nullptr, timer);
    activeCloser = nullptr;
}

void CALLBACK MessageBoxCloser::onTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (activeCloser != nullptr) {
        EnumThreadWindows(GetCurrentThreadId(), closeIfBox, reinterpret_cast<LPARAM>(activeCloser));
    }
}

BOOL CALLBACK MessageBoxCloser::closeIfBox(HWND window, LPARAM closer) {
    if (className(window) != dialogClass || !IsWindowVisible(window)) {
        return TRUE;
    }
    reinterpret_cast<MessageBoxCloser*>(closer)->seen.push_back(
        {windowText(window), boxText(window)});
    // Comes after the recording, because the caption and text cannot be read once OK has closed
    // the box.
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

std::wstring boxText(HWND box) {
    std::wstring text;
    EnumChildWindows(box, findBoxText, reinterpret_cast<LPARAM>(&text));
    return text;
}

} // namespace KAV::Test
