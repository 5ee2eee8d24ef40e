// A vertical bar of its own window between a left and a right view, which are its siblings: it
// places the three side by side, and dragging the bar with the mouse moves the boundary, each
// side keeping a minimum width. Sizes are given at 96 dots per inch and scaled to the window's.
#pragma once

#include "window/View.h"

namespace KAV {

class Splitter : public View {
public:
    static constexpr int baseBarWidth = 5;
    static constexpr int baseMinimumWidth = 60;

    Splitter() = default;

    using View::create;
    // Creates the bar as a child of `parent`; the parent receives Key::dragFinishedCallback
    // with the new position as the action's value when a drag ends.
    bool create(View* parent, const wchar_t* name, Args& args) override;
    // Places the left view, the bar and the right view within the rectangle.
    void layout(int x, int y, int width, int height) override;

    // The views are not owned.
    void setViews(View* newLeft, View* newRight);
    // Scales the bar, the minimums and the position from the former dots per inch to `dpi`.
    void setDpi(int dpi);
    // The left view's width in pixels; kept within the minimums at the next layout.
    void setPosition(int pixels);
    int getPosition() const { return position; }
    int getBarWidth() const { return barWidth; }
    int getMinimumWidth() const { return minimumWidth; }

private:
    LRESULT onButtonDown(Event& event);
    LRESULT onMouseMove(Event& event);
    LRESULT onButtonUp(Event& event);
    LRESULT onCaptureChanged(Event& event);
    // The position within the minimums of the laid-out rectangle.
    int clamped(int pixels) const;
    void place();

    View* left = nullptr;
    View* right = nullptr;
    RECT area = {};
    int dpi = 96;
    int barWidth = baseBarWidth;
    int minimumWidth = baseMinimumWidth;
    int position = 200;
    // Where in the bar the button went down, while it is held.
    int grabOffset = 0;
    bool dragging = false;
};

} // namespace KAV
