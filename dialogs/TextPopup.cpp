#include "dialogs/TextPopup.h"

#include "dialogs/ContentAboveButton.h"

#include <commctrl.h>

namespace KAV {

namespace {

// The dialog manager selects the whole text of an edit box it gives the focus to; a text that
// is there to be read opens with nothing selected. A multi-line box takes every key, Esc too;
// Esc is left to the dialog manager, which closes the popup with it.
LRESULT CALLBACK asTextToRead(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message != WM_GETDLGCODE) {
        return result;
    }
    const MSG* key = reinterpret_cast<const MSG*>(lParam);
    if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_ESCAPE) {
        result &= ~DLGC_WANTALLKEYS;
    }
    return result & ~DLGC_HASSETSEL;
}

constexpr int initialWidth = 480;
constexpr int initialHeight = 380;
// ES_AUTOHSCROLL is absent from these bits: with it, a multiline box would stop wrapping long
// lines at its width.
constexpr DWORD textStyle =
    WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_BORDER;

} // namespace

bool TextPopup::create(View* newParent, const wchar_t* title) {
    Args args;
    args.set(Key::width, initialWidth).set(Key::height, initialHeight);
    args.set(Key::style, WS_THICKFRAME);
    if (!PopupView::create(newParent, title, args)) {
        return false;
    }
    args.reset().set(Key::style, textStyle);
    textBox.create(this, L"", args);
    textBox.sendFont(messageFont.createHandle());
    SetWindowSubclass(textBox.getHwnd(), asTextToRead, 0, 0);
    args.reset();
    okButton.create(this, L"OK", args);
    okButton.sendFont(messageFont.createHandle());
    okButton.addCallback(Key::activateCallback, this, callbackHandler(&PopupView::popdown), 0);
    RECT client = {};
    GetClientRect(hwnd, &client);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return true;
}

LRESULT TextPopup::onSize(Event& event) {
    const int width = LOWORD(event.lParam);
    const int height = HIWORD(event.lParam);
    layOutContentAboveButton(textBox.getHwnd(), okButton.getHwnd(), width, height);
    return 0;
}

void TextPopup::setText(const wchar_t* text) {
    SetWindowTextW(textBox.getHwnd(), text);
}

} // namespace KAV
