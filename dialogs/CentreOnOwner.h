// Where a dialog opens: centred on the window that owns it, and kept whole on that window's
// monitor, so that it covers neither the screen's edge nor a part of another monitor.
#pragma once

#include <windows.h>

namespace KAV {

// Moves `dialog` over the middle of its owner (of the work area of the nearest monitor when it
// has none, or the owner is minimised), then into that monitor's work area; its size stays.
void centreOnOwner(HWND dialog);

} // namespace KAV
