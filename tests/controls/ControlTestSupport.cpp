/*
 * Records creation styles with a CBT hook on the calling thread: the constructor installs it and
 * publishes the object in `activeRecorder`, since the static callback receives no object pointer,
 * and the destructor undoes both.
 */
#include "tests/controls/ControlTestSupport.h"

namespace KAV::Test {

namespace {

CreationRecorder* activeRecorder = nullptr;

} // namespace

CreationRecorder::CreationRecorder()
    : hook(SetWindowsHookExW(WH_CBT, onHook, nullptr, GetCurrentThreadId())) {
    activeRecorder = this;
}

CreationRecorder::~CreationRecorder() {
    UnhookWindowsHookEx(hook);
    activeRecorder = nullptr;
}

CreatedStyles CreationRecorder::stylesOf(HWND window) const {
    auto found = created.find(window);
    return found != created.end() ? found->second : CreatedStyles{0, 0};
}

LRESULT CALLBACK CreationRecorder::onHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && activeRecorder != nullptr) {
        // At HCBT_CREATEWND the window has not yet received its first message, so these are the
        // styles as requested.
        const CREATESTRUCTW* creation = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        activeRecorder->created[reinterpret_cast<HWND>(wParam)] = {
            creation->style, static_cast<LONG>(creation->dwExStyle)};
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace KAV::Test
