/*
 * Saves the main window's rectangle and maximised state to the profile and brings them back in two
 * separate steps. restore() sets only the normal rectangle, while startShowCommand() turns the
 * stored flag into a show command.
 */
#include "app/WindowPlacement.h"

#include <cwchar>

namespace KAV {

namespace {

const wchar_t windowsKey[] = L"Windows";
const wchar_t maximizedValue[] = L"Maximized";
// A restored window smaller than this in either direction is taken for a damaged placement.
constexpr int smallestRestoredSide = 100;

// With MONITOR_DEFAULTTONULL the answer is null only when the rectangle touches no monitor, so a
// partly visible window still passes.
bool onSomeMonitor(const RECT& rect) {
    return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr;
}

} // namespace

void WindowPlacement::save() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    // rcNormalPosition is the restored rectangle even while the window is maximised, so the
    // full-screen size never replaces it.
    profile.saveGeometry(&placement.rcNormalPosition);
    profile.setValue(windowsKey, maximizedValue, IsZoomed(window) ? L"1" : L"0");
}

void WindowPlacement::restore() {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    if (!profile.loadGeometry(&left, &top, &width, &height) || left <= 0 || top <= 0 ||
        width < smallestRestoredSide || height < smallestRestoredSide) {
        return;
    }
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWNORMAL;
    // The profile gives a size but RECT needs far edges: left 40 and width 800 make right 840.
    placement.rcNormalPosition = {left, top, left + width, top + height};
    if (onSomeMonitor(placement.rcNormalPosition)) {
        SetWindowPlacement(window, &placement);
    }
}

int WindowPlacement::startShowCommand(int requested) {
    wchar_t maximized[4] = {};
    // A request such as minimised is returned unchanged, without reading the profile.
    const bool normal = requested == SW_SHOWNORMAL || requested == SW_SHOWDEFAULT;
    return normal && profile.getValue(windowsKey, maximizedValue, maximized, 4) &&
                   std::wcscmp(maximized, L"1") == 0
               ? SW_SHOWMAXIMIZED
               : requested;
}

} // namespace KAV
