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
    // Through the view's own layout, so that a view placing others, such as a splitter, does so.
    for (ListEntry* entry = views.getHead(); entry != nullptr; entry = entry->next) {
        static_cast<View*>(entry->object)->layout(x, y, width, height);
    }
}

} // namespace KAV
