/*
 * Creates a common-controls status bar through Primitive, with the constructor and create both
 * adding the class name by withClass before the window is made.
 */
#include "controls/StatusBar.h"

#include <commctrl.h>

namespace KAV {

StatusBar::StatusBar(View* parent, const wchar_t* name, Args& args)
    : Primitive(parent, name, withClass(args)) {}

// Static, because the constructor runs it before the base exists.
Args& StatusBar::withClass(Args& args) {
    return args.set(Key::predefined, 1).set(Key::className, STATUSCLASSNAMEW);
}

bool StatusBar::create(View* newParent, const wchar_t* name, Args& args) {
    return Primitive::create(newParent, name, withClass(args));
}

} // namespace KAV
