/*
 * Builds a resizable popup from a text box and an OK button. create makes the window, then the
 * children, and then sends the size that lets onSize place them; setText needs the box that create
 * makes, so it comes after.
 */
#include "dialogs/TextPopup.h"

#include "dialogs/ContentAboveButton.h"

namespace KAV {

namespace {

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
    args.reset();
    okButton.create(this, L"OK", args);
    okButton.sendFont(messageFont.createHandle());
    okButton.addCallback(Key::activateCallback, this, callbackHandler(&PopupView::popdown), 0);
    RECT client = {};
    GetClientRect(hwnd, &client);
    // Places the children now, since they were created after the window took its size.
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
