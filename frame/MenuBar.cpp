/*
 * Finds or makes a menu for a window that must already exist, then attaches it.
 */
#include "frame/MenuBar.h"

#include "window/View.h"

namespace KAV {

namespace {

HMENU loadMenu(HWND window, const wchar_t* name) {
    // The module is read from the window itself, so the caller need not pass one.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    HMENU loaded = LoadMenuW(module, name);
    return loaded != nullptr ? loaded : CreateMenu();
}

} // namespace

MenuBar::MenuBar(View* owner, const wchar_t* name)
    : owner(owner), menu(loadMenu(owner->getHwnd(), name)) {
    SetMenu(owner->getHwnd(), menu);
    DrawMenuBar(owner->getHwnd());
}

} // namespace KAV
