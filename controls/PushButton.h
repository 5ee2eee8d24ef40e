// A button that is a tab stop and whose preferred size is its label-fitted size.
#pragma once

#include "controls/Button.h"

namespace KAV {

class PushButton : public Button {
public:
    // The longest label that getDimension measures, terminator included.
    static constexpr int labelCapacity = 1024;

    PushButton() = default;

    using Button::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    // Fits the button to its current label, then answers its outer size.
    void getDimension(Dimension& out) override;
};

} // namespace KAV
