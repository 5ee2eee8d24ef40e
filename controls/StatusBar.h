// The common-controls status bar; its parent forwards WM_SIZE to it, and its window text is the
// text of its first part.
#pragma once

#include "controls/Primitive.h"

namespace KAV {

class StatusBar : public Primitive {
public:
    StatusBar() = default;
    // Creates the bar; throws InvalidWindowException when it cannot.
    StatusBar(View* parent, const wchar_t* name, Args& args);

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;

private:
    static Args& withClass(Args& args);
};

} // namespace KAV
