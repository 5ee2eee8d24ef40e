// A top-level window of the system dialog class that behaves like a modeless dialog box: the
// dialog manager keeps its keyboard navigation and default processing, while its children,
// handlers and callbacks work as in any composite. Closing it only hides it.
#pragma once

#include "window/Composite.h"

namespace KAV {

class PopupView : public Composite {
public:
    PopupView() = default;

    using Composite::create;
    // Creates the hidden window, owned by the parent's window, and installs popupDialogProc;
    // false when the popup already has a window or creation fails. "focusId" is kept.
    bool create(View* parent, const wchar_t* name, Args& args) override;
    // Answers 0, which leaves the message to the dialog manager.
    LRESULT defaultProc(Event& event) override;
    // Calls back the child that sent the command or notification, named by its window class;
    // for the dialog manager's Enter command the child with the focus. Esc, the dialog manager's
    // Cancel command, hides a popup that has no Cancel button. Answers 0.
    LRESULT onCommand(Event& event) override;
    // Lays the children out through the layout manager, if any; never moves the popup.
    void layout(int x, int y, int width, int height) override;

    // Shows the popup centred on the screen.
    void popup(Action& action);
    // Hides the popup; a callback handler.
    void popdown(Action& action);
    // Hides the popup instead of destroying it.
    LRESULT onClose(Event& event);
    // The callback name that a view of the child's window class gives the event;
    // "activateCallback" for other classes and for what is not a window.
    ArgKey findChildCallbackName(Event& event, HWND child);

    // The child meant to receive the focus; nothing here uses it.
    int getFocusId() const { return focusId; }

protected:
    int focusId = 0;
};

// The dialog procedure of every popup: hands the message to the popup's view, or answers 0 for a
// window that has none.
INT_PTR CALLBACK popupDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace KAV
