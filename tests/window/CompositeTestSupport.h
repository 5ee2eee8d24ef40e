// What the composite and layout tests share: frames and controls built from key lists, a
// recorder of callbacks, and a message loop that runs until a case is decided.
#pragma once

#include "tests/window/WindowTestSupport.h"
#include "window/Composite.h"

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace KAV::Test {

inline ArgValue text(const wchar_t* value) {
    return reinterpret_cast<ArgValue>(value);
}

// A visible top-level composite, shown without activation; the pairs come first, so they win
// over the defaults. A popup without caption spares the tests the wait that the display makes
// for managed windows to be withdrawn.
inline std::unique_ptr<Composite> makeFrame(const Pairs& pairs = {}) {
    Args args;
    fill(args, pairs);
    args.set(Key::style, WS_POPUP | WS_BORDER);
    args.set(Key::x, 50).set(Key::y, 50).set(Key::width, 400).set(Key::height, 300);
    auto frame = std::make_unique<Composite>(nullptr, L"frame", args);
    ShowWindow(frame->getHwnd(), SW_SHOWNOACTIVATE);
    return frame;
}

// A visible child of `parent` of a system control class.
inline std::unique_ptr<View> makeControl(View& parent, const wchar_t* className, int id,
                                         DWORD style = 0, const Pairs& pairs = {}) {
    Args args;
    fill(args, pairs);
    args.set(Key::className, className).set(Key::predefined, 1).set(Key::id, id);
    args.set(Key::style, WS_CHILD | WS_VISIBLE | style);
    args.set(Key::x, 10).set(Key::y, 10).set(Key::width, 80).set(Key::height, 24);
    return std::make_unique<View>(&parent, L"", args);
}

inline Rectangle clientOf(HWND window) {
    RECT rect = {};
    GetClientRect(window, &rect);
    return {0, 0, rect.right, rect.bottom};
}

// The queued message of a key pressed while `window` has the focus.
inline MSG keyDown(HWND window, WPARAM key) {
    MSG message = {};
    message.hwnd = window;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = 1;
    return message;
}

// One callback run as the recorder saw it.
struct CallbackCall {
    std::intptr_t tag;
    int value;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Receives callbacks, remembers each call with the entry's data word as its tag, and answers
// `result` through the action.
class CallbackRecorder : public Object {
public:
    void record(Action& action) {
        calls.push_back({action.data, action.value, action.event->message, action.event->wParam,
                         action.event->lParam});
        if (observe) {
            observe(action);
        }
        action.result = result;
    }

    // Registers the recorder for `name` and `source` on `list`; its calls carry `tag`.
    void listen(CallbackList& list, ArgKey name, CallbackSource source, std::intptr_t tag = 0) {
        list.add(name, source, this, callbackHandler(&CallbackRecorder::record), tag);
    }

    std::vector<CallbackCall> calls;
    LRESULT result = 0;
    std::function<void(const Action&)> observe;
};

// Dispatches this thread's messages until `done` holds; false when it still does not after a
// few seconds.
inline bool runUntil(const std::function<bool()>& done, DWORD milliseconds = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) {
            break;
        }
        if (GetTickCount() - start > milliseconds) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Starts and ends every case with a settled queue.
using CompositeWindowTest = WindowTest;

} // namespace KAV::Test
