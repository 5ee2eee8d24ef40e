// Someone at the screen: works through a list of steps on this thread's dialog windows, each step
// waiting for a window it recognises and then reading it or pressing its keys and buttons. It
// looks on a thread timer, so it also works inside the modal loops of system dialogs.
#pragma once

#include "foundation/Platform.h"

#include <functional>
#include <string>
#include <vector>

namespace KAV::Test {

struct DialogStep {
    // Whether this is the visible, enabled dialog-class window the step waits for.
    std::function<bool(HWND)> recognises;
    // What the person does with it. Presses are posted, so that a box they open runs its own
    // loop outside the driver.
    std::function<void(HWND)> acts;
};

class DialogDriver {
public:
    explicit DialogDriver(std::vector<DialogStep> steps);
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;
    ~DialogDriver();

    // True once every step has acted. A driver that waits in vain for a long while cancels every
    // dialog of the thread, so that a failing case ends.
    bool finished() const { return next == steps.size(); }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK offer(HWND window, LPARAM driver);
    static BOOL CALLBACK cancel(HWND window, LPARAM);
    void look();

    std::vector<DialogStep> steps;
    size_t next = 0;
    int looksWithoutProgress = 0;
    bool looking = false;
    UINT_PTR timer;
};

// Recognisers.
std::function<bool(HWND)> titled(const std::wstring& title);
// A box, such as a message box, that the window titled `title` owns.
std::function<bool(HWND)> ownedByWindowTitled(const std::wstring& title);

// The first descendant of `window` with the control id and class.
HWND findDescendant(HWND window, int id, const std::wstring& className);
// Types the text, character by character, into the control.
void type(HWND control, const std::wstring& text);
// Clicks the button.
void click(HWND button);
// Clicks the dialog's button with the id.
void press(HWND dialog, int buttonId);

} // namespace KAV::Test
