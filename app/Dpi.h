// The viewer's sizes are given at 96 dots per inch and scaled to the window's, which it takes at
// the start and from each WM_DPICHANGED.
#pragma once

#include <windows.h>

namespace KAV {

constexpr int baseDpi = 96;

// GetDpiForWindow where the system has it (Windows 10 1607 and later), else 96.
int startDpi(HWND window);

} // namespace KAV
