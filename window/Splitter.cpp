#include "window/Splitter.h"

#include <windowsx.h>

namespace KAV {

namespace {

const wchar_t splitterClassName[] = L"KAVSplitter";

} // namespace

bool Splitter::create(View* newParent, const wchar_t* name, Args& args) {
    args.set(Key::className, reinterpret_cast<ArgValue>(splitterClassName));
    args.set(Key::style, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    args.set(Key::cursor, reinterpret_cast<ArgValue>(LoadCursorW(nullptr, IDC_SIZEWE)));
    args.set(Key::background, static_cast<ArgValue>(COLOR_BTNFACE + 1));
    if (!View::create(newParent, name, args)) {
        return false;
    }
    handlers.add(WM_LBUTTONDOWN, this, eventHandler(&Splitter::onButtonDown));
    handlers.add(WM_MOUSEMOVE, this, eventHandler(&Splitter::onMouseMove));
    handlers.add(WM_LBUTTONUP, this, eventHandler(&Splitter::onButtonUp));
    handlers.add(WM_CAPTURECHANGED, this, eventHandler(&Splitter::onCaptureChanged));
    return true;
}

void Splitter::setViews(View* newLeft, View* newRight) {
    left = newLeft;
    right = newRight;
}

void Splitter::setDpi(int newDpi) {
    if (newDpi <= 0) {
        return;
    }
    position = MulDiv(position, newDpi, dpi);
    dpi = newDpi;
    barWidth = MulDiv(baseBarWidth, dpi, 96);
    minimumWidth = MulDiv(baseMinimumWidth, dpi, 96);
}

void Splitter::setPosition(int pixels) {
    position = pixels;
}

int Splitter::clamped(int pixels) const {
    const int width = area.right - area.left;
    // Where there is no room for both minimums, the left one wins.
    const int highest = width - barWidth - minimumWidth;
    return pixels > highest ? (highest > minimumWidth ? highest : minimumWidth)
                            : (pixels < minimumWidth ? minimumWidth : pixels);
}

void Splitter::layout(int x, int y, int width, int height) {
    area = {x, y, x + width, y + height};
    place();
}

void Splitter::place() {
    position = clamped(position);
    const int height = area.bottom - area.top;
    const int rightX = area.left + position + barWidth;
    if (left != nullptr) {
        left->layout(area.left, area.top, position, height);
    }
    setGeometry(area.left + position, area.top, barWidth, height, TRUE);
    if (right != nullptr) {
        const int rightWidth = area.right - rightX;
        right->layout(rightX, area.top, rightWidth > 0 ? rightWidth : 0, height);
    }
}

LRESULT Splitter::onButtonDown(Event& event) {
    grabOffset = GET_X_LPARAM(event.lParam);
    dragging = true;
    SetCapture(hwnd);
    return 0;
}

LRESULT Splitter::onMouseMove(Event& event) {
    if (!dragging) {
        return 0;
    }
    // The bar's left edge in the parent's client area is area.left + position.
    const int moved = GET_X_LPARAM(event.lParam) - grabOffset;
    const int wanted = clamped(position + moved);
    if (wanted != position) {
        position = wanted;
        place();
    }
    return 0;
}

LRESULT Splitter::onButtonUp(Event& event) {
    if (!dragging) {
        return 0;
    }
    onMouseMove(event);
    dragging = false;
    ReleaseCapture();
    if (parent != nullptr) {
        parent->getCallbacks().call(Key::dragFinishedCallback, windowSource(hwnd), position, event);
    }
    return 0;
}

LRESULT Splitter::onCaptureChanged(Event& event) {
    // Capture taken away mid-drag (a menu, another window) ends the drag where it stands.
    dragging = false;
    return defaultProc(event);
}

} // namespace KAV
