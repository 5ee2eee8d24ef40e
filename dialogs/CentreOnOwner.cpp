#include "dialogs/CentreOnOwner.h"

#include <algorithm>

namespace KAV {

namespace {

// The start that centres a length on the span, then keeps it within [low, high) as far as it
// fits; one longer than the span starts at `low`.
int placed(int centreOf, int length, int low, int high) {
    return std::max(low, std::min(centreOf - length / 2, high - length));
}

} // namespace

void centreOnOwner(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    const bool overOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(overOwner ? owner : dialog, MONITOR_DEFAULTTONEAREST),
                    &monitor);
    const RECT& work = monitor.rcWork;
    RECT around = work;
    if (overOwner) {
        GetWindowRect(owner, &around);
    }
    RECT own{};
    GetWindowRect(dialog, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const int x = placed((around.left + around.right) / 2, width, work.left, work.right);
    const int y = placed((around.top + around.bottom) / 2, height, work.top, work.bottom);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace KAV
