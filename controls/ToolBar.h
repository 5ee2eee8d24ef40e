// The common-controls tool bar: class defaults, the names of its notifications, and its images
// with the standard buttons.
#pragma once

#include "controls/Primitive.h"

#include <commctrl.h>

namespace KAV {

class ToolBar : public Primitive {
public:
    static const CallbackTableRow callbackTable[];
    static const int callbackTableCount;
    // Fifteen buttons over the standard images, with command id = image index, and two
    // separators.
    static const TBBUTTON standardButtons[];
    static const int standardButtonCount;

    ToolBar() = default;
    // Creates the bar with its images and buttons; throws InvalidWindowException when it cannot.
    ToolBar(View* parent, const wchar_t* name, Args& args);

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    const CallbackTableRow* getCallbackTable(int& count) override;
    // Adds the images of "toolBarBitmapID": the standard small (0) or large (1) ones with the
    // standard buttons, else "numBitmaps" images of the program's bitmap of that id. Every call
    // adds them again; the View keys have no effect.
    void setValues(Args& args) override;

private:
    static Args& withClass(Args& args);
    void setButtonSize();
};

} // namespace KAV
