/*
 * Hands text to the clipboard in a movable global block, and tells an edit box by its window
 * class.
 */
#include "app/Clipboard.h"

#include <cstring>

namespace KAV {

bool putOnClipboard(HWND owner, const std::wstring& text) {
    // One character more than the text, for the null that ends CF_UNICODETEXT.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return false;
    }
    void* locked = GlobalLock(memory);
    if (locked == nullptr) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(locked, text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // Once this succeeds the system owns the block; only after a failure is it still ours to free.
    const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!placed) {
        GlobalFree(memory);
    }
    CloseClipboard();
    return placed;
}

HWND focusedEdit() {
    HWND focus = GetFocus();
    wchar_t className[16] = {};
    GetClassNameW(focus, className, 16);
    return focus != nullptr && lstrcmpiW(className, L"Edit") == 0 ? focus : nullptr;
}

} // namespace KAV
