// The main window's place and size, and whether it was left maximised, kept in the profile: the
// normal rectangle as the profile's geometry, the maximised state beside it. A kept rectangle that
// is too small or on no monitor now present is not used, so the window is never restored out of
// sight; one at a screen's edge or on a monitor left of or above the main one is.
#pragma once

#include "services/Profile.h"

#include <windows.h>

namespace KAV {

class WindowPlacement {
public:
    WindowPlacement(HWND window, Profile& profile) : window(window), profile(profile) {}

    void save();
    // Gives the window the kept rectangle, when there is one that can be used.
    void restore();
    // The show command for the first showing: maximised when the window was left so and the
    // program was started to show normally.
    int startShowCommand(int requested);

private:
    HWND window;
    Profile& profile;
};

} // namespace KAV
