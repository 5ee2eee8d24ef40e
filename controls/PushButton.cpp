/*
 * Adds the tab stop to a Button and finds its preferred size by fitting the real window to its
 * label and measuring it.
 */
#include "controls/PushButton.h"

namespace KAV {

bool PushButton::create(View* newParent, const wchar_t* name, Args& args) {
    args.set(Key::style, WS_TABSTOP);
    return Button::create(newParent, name, args);
}

void PushButton::getDimension(Dimension& out) {
    wchar_t label[labelCapacity] = {};
    // A label over 1023 characters is cut here, so the fit covers only its start.
    GetWindowTextW(hwnd, label, labelCapacity);
    fitToText(this, label);
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    out.width = rect.right - rect.left;
    out.height = rect.bottom - rect.top;
}

} // namespace KAV
