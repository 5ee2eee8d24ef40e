/*
 * Stacks all added views on one shared rectangle through View::setGeometry and reports a fixed
 * preferred size.
 */
#include "window/LayoutManager.h"

#include "window/View.h"

namespace KAV {

void DefaultLayout::add(View* view) {
    if (view != nullptr) {
        views.add(view);
    }
}

Dimension& DefaultLayout::getPreferredSize(Dimension& out, int, int) {
    out.width = preferredSize;
    out.height = preferredSize;
    return out;
}

void DefaultLayout::layout(int x, int y, int width, int height) {
    for (ListEntry* entry = views.getHead(); entry != nullptr; entry = entry->next) {
        // The cast holds because the private list is filled by add alone, which takes a View.
        static_cast<View*>(entry->object)->setGeometry(x, y, width, height, TRUE);
    }
}

} // namespace KAV
