// The system button, which names its click "activateCallback" and, created without a full size,
// fits itself to its label; as a check box it tells whether it is checked.
#pragma once

#include "controls/Primitive.h"

namespace KAV {

class Button : public Primitive {
public:
    static const CallbackTableRow callbackTable[];
    static const int callbackTableCount;

    Button() = default;
    Button(View* parent, HWND window) : Primitive(parent, window) {}

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    const CallbackTableRow* getCallbackTable(int& count) override;
    ArgKey getDefaultCallbackName() override;
    // The table's name for a WM_COMMAND code; none for a WM_NOTIFY, which a themed button sends
    // for its custom draw and which is never a click.
    ArgKey findCallbackName(Event& event) override;
    // Whether a check box (or radio button) is checked.
    bool isChecked();
};

// Keeps the view's position and gives it the width of `text` in the view's font plus twice the
// height of "A", and that height plus 10. A null or empty text, or a view without a window,
// changes nothing and answers 0; otherwise the answer is that of ReleaseDC.
int fitToText(View* view, const wchar_t* text);

} // namespace KAV
