// What the dialog tests share: an owner window, the program's own message loop and a recorder
// of callbacks.
#pragma once

#include "tests/dialogs/DialogDriver.h"
#include "tests/window/WindowTestSupport.h"

#include <memory>
#include <vector>

namespace KAV::Test {

// A hidden top-level window to own dialogs and popups.
std::unique_ptr<View> makeOwner();

// Handles this thread's queued messages as the program's loop does, dialog keys included.
void pumpMessages();
// Runs the program's loop until the driver has worked through its steps, then handles what its
// last step posted.
void pumpUntilFinished(const DialogDriver& driver);

// Runs a callback operation of the receiver as a callback would, with an action of no event of
// its own; answers what it left in action.result, or -1 when it left nothing there.
template <class Receiver>
LRESULT callBack(Receiver& receiver, void (Receiver::*operation)(Action&)) {
    Event event(0, 0, 0);
    Action action(0, &event);
    action.result = -1;
    (receiver.*operation)(action);
    return action.result;
}

// A window of the size centred on the screen, as its outer rectangle.
Rectangle centredOnScreen(int width, int height);

// The data words of the callbacks that ran, in order.
class CallbackRecorder : public Object {
public:
    void record(Action& action) { calls.push_back(action.data); }
    // Registers `record` on `view` for the name and child, handing on `data`.
    void listen(View& view, ArgKey name, HWND child, std::intptr_t data);

    std::vector<std::intptr_t> calls;
};

} // namespace KAV::Test
