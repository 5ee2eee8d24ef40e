/*
 * Looks GetDpiForWindow up at run time, once, so that the program still starts where user32.dll
 * lacks it.
 */
#include "app/Dpi.h"

namespace KAV {

int startDpi(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT answer = dpiForWindow != nullptr ? dpiForWindow(window) : 0;
    return answer != 0 ? static_cast<int>(answer) : baseDpi;
}

} // namespace KAV
