#include "window/WindowProcedure.h"

#include "window/View.h"

namespace KAV {

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Event event(message, wParam, lParam);
    // Windows being created are not registered yet, so their creation messages end up below.
    View* view = View::lookup(hwnd);
    if (view != nullptr && IsWindow(view->getHwnd())) {
        return view->dispatch(event);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace KAV
