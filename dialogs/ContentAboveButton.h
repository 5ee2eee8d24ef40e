// The layout the popups with one OK button share: their content fills the client area above a
// band at the bottom, and the button stands in that band's right end.
#pragma once

#include <windows.h>

namespace KAV {

// Places `content` and `button` in a client area of `width` by `height` pixels.
void layOutContentAboveButton(HWND content, HWND button, int width, int height);

} // namespace KAV
