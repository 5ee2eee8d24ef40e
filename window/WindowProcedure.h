// The window procedure of every class the library registers.
#pragma once

#include "foundation/Platform.h"

namespace KAV {

// Hands the message to the registered view of the window, or to DefWindowProcW when there is none.
LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace KAV
