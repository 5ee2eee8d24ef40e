/*
 * Reads a window's text and class name into strings; the text buffer has one extra character for
 * the terminating null.
 */
#include "tests/window/WindowText.h"

namespace KAV::Test {

std::wstring windowText(HWND window) {
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

} // namespace KAV::Test
