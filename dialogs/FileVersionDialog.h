// The popup that lists twelve texts of the program's own version resource in a two-column list,
// above an OK button that hides it. The window can be resized; the children follow.
#pragma once

#include "controls/ListView.h"
#include "controls/PushButton.h"
#include "dialogs/PopupView.h"
#include "services/FileVersion.h"
#include "window/Font.h"

namespace KAV {

class FileVersionDialog : public PopupView {
public:
    // The longest title, terminator included; a longer one is cut.
    static constexpr int titleLength = 1024;

    // Reads the running program's version resource; no window exists yet.
    FileVersionDialog();

    using PopupView::create;
    // Creates the hidden popup, owned by the parent's window, with its list and button, and fills
    // the list; false when the popup's own window cannot be created.
    bool create(View* parent) override;
    // Places the list and the button in the new client area.
    LRESULT onSize(Event& event) override;

    // The title and the twelve rows of the list.
    void fillList();
    // Titles the window "<name> - FileVersion"; a null or empty name changes nothing.
    void setTitle(const wchar_t* name);

    ListView& getListView() { return listView; }
    PushButton& getOkButton() { return okButton; }

private:
    FileVersion version;
    ListView listView;
    PushButton okButton;
    MessageFont messageFont;
};

} // namespace KAV
