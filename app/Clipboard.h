// What Copy and Select All need beside the list: the clipboard's text, and the edit box whose
// own copy and select-all the shortcuts keep.
#pragma once

#include <windows.h>

#include <string>

namespace KAV {

// Replaces the clipboard's contents by the text; false when the clipboard could not be had.
bool putOnClipboard(HWND owner, const std::wstring& text);
// The focused window when it is an edit box, else null.
HWND focusedEdit();

} // namespace KAV
