// The system combo box: class defaults and style keys at creation, the names of its
// notifications, its items through "itemCount", "items" and "itemsList", a text limit and a
// preferred size that ignores the open list.
#pragma once

#include "controls/Primitive.h"

namespace KAV {

class ComboBox : public Primitive {
public:
    static const StyleTableRow styleTable[];
    static const int styleTableCount;
    static const CallbackTableRow callbackTable[];
    static const int callbackTableCount;
    static constexpr int defaultSize = 100;

    ComboBox() = default;
    ComboBox(View* parent, HWND window) : Primitive(parent, window) {}

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    const CallbackTableRow* getCallbackTable(int& count) override;
    // "itemsList" answers a new text of the items, one line feed between neighbours, for the
    // caller to delete[].
    void getValues(Args& args) override;
    // Adds "width" and "height" of defaultSize to `args` where they are absent.
    void setValues(Args& args) override;
    ArgKey getDefaultCallbackName() override;
    // The outer width, and for a combo box with a type the selection field's height plus 2.
    void getDimension(Dimension& out) override;
};

} // namespace KAV
