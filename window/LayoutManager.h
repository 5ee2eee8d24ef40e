// Placement of a composite's children: the manager interface and the default manager, which
// gives every view the whole rectangle.
#pragma once

#include "foundation/LinkedList.h"
#include "foundation/Object.h"

namespace KAV {

class Dimension;
class View;

class LayoutManager : public Object {
public:
    // Takes a view into the set that the manager places.
    virtual void add(View* view) = 0;
    // The container's preferred size given its current outer size; written to `out`.
    virtual Dimension& getPreferredSize(Dimension& out, int width, int height) = 0;
    // Places the views within the rectangle of the container's client area.
    virtual void layout(int x, int y, int width, int height) = 0;
};

// Lays every added view over the whole rectangle, in order of addition. The views stay owned by
// whoever created them.
class DefaultLayout : public LayoutManager {
public:
    static constexpr int preferredSize = 10;

    DefaultLayout() = default;
    DefaultLayout(const DefaultLayout&) = delete;
    DefaultLayout& operator=(const DefaultLayout&) = delete;

    void add(View* view) override;
    Dimension& getPreferredSize(Dimension& out, int width, int height) override;
    void layout(int x, int y, int width, int height) override;

    int getCount() { return views.getCount(); }

private:
    LinkedList views{false};
};

} // namespace KAV
