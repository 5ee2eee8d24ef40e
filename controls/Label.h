// The system static control as a label of one line: its text set and read in one message each.
// Made by a dialog's template or created here; a path in it may be shortened in the middle.
#pragma once

#include "controls/Primitive.h"

#include <string>

namespace KAV {

class Label : public Primitive {
public:
    Label() = default;
    // Wraps a label that a dialog's template made, without owning it.
    Label(View* parent, HWND window) : Primitive(parent, window) {}

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;

    void setText(const wchar_t* text) { SetWindowTextW(hwnd, text); }
    // Sets the text only when it differs: a label that is set again and again does not flicker.
    void showText(const std::wstring& text);
    std::wstring getText() const;
};

} // namespace KAV
