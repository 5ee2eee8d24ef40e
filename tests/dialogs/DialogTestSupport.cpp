/*
 * Provides the dialog tests with a hidden owner window, a message loop and callback registration.
 * The loop is what lets the driver's timer fire when no modal dialog is running one.
 */
#include "tests/dialogs/DialogTestSupport.h"

namespace KAV::Test {

std::unique_ptr<View> makeOwner() {
    Args args;
    args.set(Key::style, WS_POPUP);
    return std::make_unique<View>(nullptr, L"owner", args);
}

void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is dropped so that the loop goes on, and a message the dialog filter has handled
        // must not be dispatched again.
        if (message.message == WM_QUIT || application().filterDialogMessage(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void pumpUntilFinished(const DialogDriver& driver) {
    while (!driver.finished()) {
        // With no handles this waits for messages alone; QS_ALLINPUT includes timers, so each
        // driver tick wakes it.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        pumpMessages();
    }
    pumpMessages();
}

Rectangle centredOnScreen(int width, int height) {
    // On a screen 1024 wide, a width of 200 gives a left edge of 412.
    return {(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
            (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height};
}

void CallbackRecorder::listen(View& view, ArgKey name, HWND child, std::intptr_t data) {
    view.getCallbacks().add(name, windowSource(child), this,
                            callbackHandler(&CallbackRecorder::record), data);
}

} // namespace KAV::Test
