// The base of every view over a system control: child-window defaults and style keys at
// creation, and the adoption of a control window that other code created.
#pragma once

#include "window/View.h"

namespace KAV {

class Primitive : public View {
public:
    static const StyleTableRow styleTable[];
    static const int styleTableCount;

    Primitive() = default;
    // Wraps `window` without owning it: destroying the view leaves the window alive.
    Primitive(View* parent, HWND window);
    // Creates the window with the child defaults; throws InvalidWindowException when it cannot.
    Primitive(View* parent, const wchar_t* name, Args& args);

    using View::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    LRESULT defaultProc(Event& event) override;

    virtual bool isPrimitive();
    // The callback of the control's default action; none for a Primitive.
    virtual ArgKey getDefaultCallbackName();
    virtual void disableByCallback(Action& action);

protected:
    // Primitive::create, then the class's own setValues with the same `args`; answers whether
    // the window was created.
    bool createWithValues(View* parent, const wchar_t* name, Args& args);

private:
    static Args& withChildDefaults(Args& args);
};

} // namespace KAV
