/*
 * Wraps an HDC for selection and text measurement, and lets ClientDC hold a window's client-area
 * context from construction until destruction.
 */
#include "window/DC.h"

#include "window/GdiObject.h"

namespace KAV {

HGDIOBJ DC::select(const GdiObject* object) {
    return object != nullptr ? SelectObject(hdc, object->getHandle()) : nullptr;
}

int DC::getTextHeight() {
    SIZE size = {};
    return GetTextExtentPointW(hdc, L"A", 1, &size) ? size.cy : 0;
}

ClientDC::ClientDC(HWND window) : DC(window != nullptr ? GetDC(window) : nullptr), hwnd(window) {}

ClientDC::~ClientDC() {
    if (hdc != nullptr) {
        ReleaseDC(hwnd, hdc);
    }
}

} // namespace KAV
