// The base of views that stand for a system common dialog: they describe the dialog in a record
// of the system's and show it on request, but never own a window of their own.
#pragma once

#include "window/View.h"

namespace KAV {

class CommonDialog : public View {
public:
    CommonDialog() = default;
    // Forgets the window handle first, so that no window is destroyed.
    ~CommonDialog() override;

    // Answers 0: there is no window whose messages could be left to the system.
    LRESULT defaultProc(Event& event) override;
    // Takes the parent and the record; the record stays the caller's. Always true.
    virtual bool init(View* parent, void* record);
    // Shows the dialog; the base shows nothing.
    virtual void popup(Action& action);

protected:
    // The record handed to the system dialog; allocated and deleted by the derived class.
    void* dialogStruct = nullptr;
    // The caller's option bits; the derived class adds its own each time it shows the dialog.
    unsigned int flags = 0;
};

} // namespace KAV
