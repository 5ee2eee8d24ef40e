/*
 * Feeds child-window defaults into View's creation path, whether a window is made by the
 * constructor or by create. Derived classes add their own defaults and go through
 * createWithValues, whose virtual setValues call reaches their own keys.
 */
#include "controls/Primitive.h"

namespace KAV {

const StyleTableRow Primitive::styleTable[] = {
    {Key::group, WS_GROUP},
    {Key::disabled, WS_DISABLED},
    {Key::tabStop, WS_TABSTOP},
    {Key::borderWidth, WS_BORDER},
};
const int Primitive::styleTableCount = sizeof(styleTable) / sizeof(styleTable[0]);

Primitive::Primitive(View* parent, HWND window) : View(parent) {
    adopt(window);
}

Primitive::Primitive(View* parent, const wchar_t* name, Args& args)
    : View(parent, name, withChildDefaults(args)) {}

// Static, because the constructor calls it before the View base exists.
Args& Primitive::withChildDefaults(Args& args) {
    return args.applyStyles(styleTable, styleTableCount).set(Key::style, WS_CHILD | WS_VISIBLE);
}

bool Primitive::create(View* newParent, const wchar_t* name, Args& args) {
    return View::create(newParent, name, withChildDefaults(args));
}

bool Primitive::createWithValues(View* newParent, const wchar_t* name, Args& args) {
    const bool result = Primitive::create(newParent, name, args);
    // This runs whatever create answered, so an override of setValues cannot take a created window
    // for granted.
    setValues(args);
    return result;
}

LRESULT Primitive::defaultProc(Event& event) {
    return DefWindowProcW(hwnd, event.message, event.wParam, event.lParam);
}

bool Primitive::isPrimitive() {
    return true;
}

ArgKey Primitive::getDefaultCallbackName() {
    return nullptr;
}

void Primitive::disableByCallback(Action&) {
    disable();
}

} // namespace KAV
