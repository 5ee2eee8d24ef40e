/*
 * An edit control that filters by name: its key handling is extended by a subclass procedure, and
 * its text is handed out folded, ready to be compared with folded names.
 */
#include "app/FilterBox.h"

#include "entries/EntryTable.h"

#include <commctrl.h>

namespace KAV {

namespace {

// Esc empties the box.
LRESULT CALLBACK filterBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        SetWindowTextW(window, L"");
        return 0;
    }
    // The same key press also arrives as a character, which a single-line edit box would answer
    // with a beep.
    if (message == WM_CHAR && wParam == VK_ESCAPE) {
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void FilterBox::createIn(View* parent) {
    Args boxArgs;
    boxArgs.set(Key::style, WS_TABSTOP | ES_AUTOHSCROLL);
    boxArgs.set(Key::exStyle, WS_EX_CLIENTEDGE);
    create(parent, L"", boxArgs);
    sendFont(font.createHandle());
    SendMessageW(hwnd, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"Filter names (Ctrl+F)"));
    SetWindowSubclass(hwnd, filterBoxProc, 0, 0);
}

std::wstring FilterBox::foldedText() const {
    const int length = GetWindowTextLengthW(hwnd);
    // The extra place is for the null that GetWindowTextW writes; the resize drops it again.
    std::wstring text(length + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(length);
    return foldName(text);
}

void FilterBox::focus() {
    SetFocus(hwnd);
    SendMessageW(hwnd, EM_SETSEL, 0, -1);
}

} // namespace KAV
