// The menu bar of a frame window, loaded from the program's resources by name.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"

namespace KAV {

class View;

class Menu : public Object {};

// Attaches its menu to the owner's window. The menu is never destroyed here: the system destroys
// a window's menu together with the window.
class MenuBar : public Menu {
public:
    // Loads the menu resource `name` from the module of the owner's window, or makes an empty
    // menu bar when there is none, and attaches it.
    MenuBar(View* owner, const wchar_t* name);
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    View* getOwner() const { return owner; }
    HMENU getMenu() const { return menu; }

private:
    View* owner;
    HMENU menu;
};

} // namespace KAV
