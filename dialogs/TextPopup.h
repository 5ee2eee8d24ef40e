// A popup that shows a text in a read-only edit box, which scrolls when the text is long, above
// an OK button that hides it. The window can be resized; the children follow.
#pragma once

#include "controls/PushButton.h"
#include "controls/Text.h"
#include "dialogs/PopupView.h"
#include "window/Font.h"

namespace KAV {

class TextPopup : public PopupView {
public:
    using PopupView::create;
    // Creates the hidden popup, titled `title`, owned by the parent's window; false when its
    // window cannot be made.
    bool create(View* parent, const wchar_t* title);
    LRESULT onSize(Event& event) override;

    // Replaces the text; lines end with CR LF.
    void setText(const wchar_t* text);
    Text& getTextBox() { return textBox; }

private:
    Text textBox;
    PushButton okButton;
    MessageFont messageFont;
};

} // namespace KAV
