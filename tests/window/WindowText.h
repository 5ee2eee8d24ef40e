// What a test reads of any window, its own or another process's: its text and its class name.
#pragma once

#include <windows.h>

#include <string>

namespace KAV::Test {

std::wstring windowText(HWND window);
std::wstring className(HWND window);

} // namespace KAV::Test
