// The system list box: class defaults and style keys at creation, the names of its
// notifications, and its items through "itemCount", "items" and "itemsList".
#pragma once

#include "controls/Primitive.h"

namespace KAV {

class ListBox : public Primitive {
public:
    static const StyleTableRow styleTable[];
    static const int styleTableCount;
    static const CallbackTableRow callbackTable[];
    static const int callbackTableCount;

    ListBox() = default;
    ListBox(View* parent, HWND window) : Primitive(parent, window) {}

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    const CallbackTableRow* getCallbackTable(int& count) override;
    // "itemsList" answers a new text of the items, one line feed between neighbours, for the
    // caller to delete[].
    void getValues(Args& args) override;
    void setValues(Args& args) override;
    ArgKey getDefaultCallbackName() override;
};

} // namespace KAV
