#include "app/WindowPlacement.h"

#include <climits>
#include <cwchar>

namespace KAV {

namespace {

const wchar_t windowsKey[] = L"Windows";
const wchar_t maximizedValue[] = L"Maximized";
// A restored window smaller than this in either direction is taken for a damaged placement.
constexpr int smallestRestoredSide = 100;

// The kept rectangle, when it is one: every edge within the int range, and on a monitor that is
// there now (a window kept on a monitor since taken away would open out of sight).
bool keptRectangle(int left, int top, int width, int height, RECT& rect) {
    const long long right = static_cast<long long>(left) + width;
    const long long bottom = static_cast<long long>(top) + height;
    if (left == CW_USEDEFAULT || top == CW_USEDEFAULT || right > INT_MAX || bottom > INT_MAX) {
        return false;
    }
    rect = {left, top, static_cast<LONG>(right), static_cast<LONG>(bottom)};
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
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWNORMAL;
    if (profile.loadGeometry(&left, &top, &width, &height) && width >= smallestRestoredSide &&
        height >= smallestRestoredSide &&
        keptRectangle(left, top, width, height, placement.rcNormalPosition)) {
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
