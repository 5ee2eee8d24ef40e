#include "window/Composite.h"

#include "window/LayoutManager.h"

#include <commctrl.h>

#include <algorithm>

namespace KAV {

namespace {

// Notification codes in the high word of a WM_COMMAND without a control.
constexpr WORD menuCode = 0;
constexpr WORD acceleratorCode = 1;
// What ExtractIconW answers for a file that is neither a program, a library nor an icon file.
const HICON notAnIconFile = reinterpret_cast<HICON>(1);

int intValue(ArgValue value) {
    return static_cast<int>(value);
}

// The position of the thumb being dragged; the current one when the bar cannot be read.
int trackPosition(HWND window, int bar, int position) {
    // The scroll message carries only 16 bits of the position; the bar itself gives all 32.
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    return GetScrollInfo(window, bar, &info) ? info.nTrackPos : position;
}

// Where the scroll code moves a thumb at `position` of a bar spanning `range`.
int targetPosition(HWND window, int bar, int code, int position, int range, int pageIncrement,
                   int lineIncrement) {
    switch (code) {
    case SB_LINEUP:
        return std::max(0, position - lineIncrement);
    case SB_LINEDOWN:
        return std::min(range, position + lineIncrement);
    case SB_PAGEUP:
        return std::max(0, position - pageIncrement - lineIncrement);
    case SB_PAGEDOWN:
        return std::min(range, position + pageIncrement + lineIncrement);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return trackPosition(window, bar, position);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return range;
    default:
        return position;
    }
}

} // namespace

const StyleTableRow Composite::styleTable[] = {
    {Key::horizScrollBar, WS_HSCROLL},
    {Key::vertScrollBar, WS_VSCROLL},
};
const int Composite::styleTableCount = sizeof(styleTable) / sizeof(styleTable[0]);

// onNotify searches this table before asking the child, so these names win. The unsigned codes are
// held as int, as in the lookup: NM_CLICK is -2 in both.
const CallbackTableRow Composite::notifyTable[] = {
    {Key::errorSpaceCallback, static_cast<int>(NM_OUTOFMEMORY)},
    {Key::clickCallback, static_cast<int>(NM_CLICK)},
    {Key::doubleClickCallback, static_cast<int>(NM_DBLCLK)},
    {Key::returnCallback, static_cast<int>(NM_RETURN)},
    {Key::rightClickCallback, static_cast<int>(NM_RCLICK)},
    {Key::rightDoubleClickCallback, static_cast<int>(NM_RDBLCLK)},
    {Key::setFocusCallback, static_cast<int>(NM_SETFOCUS)},
    {Key::killFocusCallback, static_cast<int>(NM_KILLFOCUS)},
};
const int Composite::notifyTableCount = sizeof(notifyTable) / sizeof(notifyTable[0]);

// Answers old position minus new, the sign ScrollWindowEx needs: a thumb going from 20 to 30 gives
// -10, which moves the contents up or left. When dragging is not followed, the thumb waits for
// SB_THUMBPOSITION and the answer is 0.
int moveScrollThumb(HWND window, int bar, const Event& event, int pageIncrement, int lineIncrement,
                    bool followsTrack) {
    const int code = LOWORD(event.wParam);
    if (code == SB_THUMBTRACK && !followsTrack) {
        return 0;
    }
    const int position = GetScrollPos(window, bar);
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(window, bar, &minimum, &maximum);
    const int target = targetPosition(window, bar, code, position, maximum - minimum, pageIncrement,
                                      lineIncrement);
    SetScrollPos(window, bar, target, TRUE);
    return position - target;
}

// withStyles runs before View is constructed, so it must not use the object's state. The rest
// needs the window that View makes, and setValues called here is Composite's own, even when a
// subclass is being built.
Composite::Composite(View* parent, const wchar_t* name, Args& args)
    : View(parent, name, withStyles(args)) {
    createDefaultFont();
    addHandlers(true);
    setValues(args);
    addScrollCallbacks();
}

Composite::~Composite() {
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
}

Args& Composite::withStyles(Args& args) {
    return args.applyStyles(styleTable, styleTableCount);
}

// Adds no scroll callbacks and no WM_ACTIVATE handler: a thumb still moves, but Composite does not
// shift the contents, and the focus is not remembered.
bool Composite::create(View* newParent) {
    View::create(newParent);
    resetFields();
    createDefaultFont();
    addHandlers(false);
    return true;
}

bool Composite::create(View* newParent, const wchar_t* name, Args& args) {
    // A composite with a window keeps it, and its handlers, font and icon, as they are.
    if (hwnd != nullptr) {
        return false;
    }
    withStyles(args);
    const bool created = View::create(newParent, name, args);
    // Before setValues, or the defaults would overwrite the increments and tracking that args
    // brings.
    resetFields();
    createDefaultFont();
    addHandlers(true);
    setValues(args);
    addScrollCallbacks();
    return created;
}

void Composite::resetFields() {
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
    icon = nullptr;
    focusedChild = nullptr;
    pageIncrement = defaultPageIncrement;
    lineIncrement = defaultLineIncrement;
    thumbTrack = false;
    // Forgotten, not deleted: a layout manager set before create must be set again after it.
    layoutManager = nullptr;
}

void Composite::addHandlers(bool withActivation) {
    handlers.add(WM_COMMAND, this, eventHandler(&Composite::onCommand));
    handlers.add(WM_NOTIFY, this, eventHandler(&Composite::onNotify));
    handlers.add(WM_HSCROLL, this, eventHandler(&Composite::onHorizScroll));
    handlers.add(WM_VSCROLL, this, eventHandler(&Composite::onVertScroll));
    if (withActivation) {
        handlers.add(WM_ACTIVATE, this, eventHandler(&Composite::onActivate));
    }
    handlers.add(WM_SIZE, this, eventHandler(&Composite::onSize));
}

// These serve the composite's own bars; a scroll bar control's message has the control as its
// source. A callback added later for the same name and window is found first and replaces the
// scrolling.
void Composite::addScrollCallbacks() {
    callbacks.add(Key::horizScrollCallback, windowSource(hwnd), this,
                  callbackHandler(&Composite::scrollHorizontally));
    callbacks.add(Key::vertScrollCallback, windowSource(hwnd), this,
                  callbackHandler(&Composite::scrollVertically));
}

void Composite::createDefaultFont() {
    LOGFONTW description = {};
    getMessageLogFont(description);
    defaultFont.adopt(CreateFontIndirectW(&description));
    font = &defaultFont;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(defaultFont.getFontHandle()), TRUE);
}

// A command without a control is looked up by its id: menu item 40 arrives as wParam 40 and lParam
// 0, and runs the menuCallback entry for 40. With no matching entry, event.result goes back
// unchanged.
LRESULT Composite::onCommand(Event& event) {
    HWND control = reinterpret_cast<HWND>(event.lParam);
    const WORD code = HIWORD(event.wParam);
    if (control == nullptr && (code == menuCode || code == acceleratorCode)) {
        callbacks.call(Key::menuCallback, LOWORD(event.wParam), 0, event);
    } else if (control != nullptr && IsWindow(control)) {
        View* view = View::lookup(control);
        // A control that is not a View can still be served, under activateCallback, by its handle
        // or control id.
        ArgKey name = view != nullptr ? view->findCallbackName(event) : Key::activateCallback;
        callbacks.call(name, windowSource(control), 0, event);
    }
    return event.result;
}

LRESULT Composite::onNotify(Event& event) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(event.lParam);
    if (header == nullptr) {
        return event.result;
    }
    View* view = View::lookup(header->hwndFrom);
    if (view == nullptr) {
        return event.result;
    }
    ArgKey name = findNotifyCallbackName(event);
    if (name == nullptr) {
        name = view->findCallbackName(event);
    }
    if (name != nullptr) {
        callbacks.call(name, windowSource(header->hwndFrom), 0, event);
    }
    return event.result;
}

ArgKey Composite::findNotifyCallbackName(Event& event) {
    int code = HIWORD(event.wParam);
    if (event.message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(event.lParam);
        if (header == nullptr) {
            return nullptr;
        }
        code = static_cast<int>(header->code);
    }
    for (int index = 0; index < notifyTableCount; ++index) {
        if (notifyTable[index].code == code) {
            return notifyTable[index].name;
        }
    }
    return nullptr;
}

LRESULT Composite::onHorizScroll(Event& event) {
    return onScroll(event, SB_HORZ, Key::horizScrollCallback);
}

LRESULT Composite::onVertScroll(Event& event) {
    return onScroll(event, SB_VERT, Key::vertScrollCallback);
}

// The callback runs after the thumb has moved and gets the distance as its value. It runs even for
// a distance of 0, as for a control that is not a ScrollBarControl, and its result is not
// returned.
LRESULT Composite::onScroll(Event& event, int bar, ArgKey name) {
    HWND control = reinterpret_cast<HWND>(event.lParam);
    CallbackSource source = windowSource(hwnd);
    int delta = 0;
    if (control != nullptr) {
        source = windowSource(control);
        // Only a view that runs a scroll bar can move the control's thumb.
        ScrollBarControl* scrollBar = dynamic_cast<ScrollBarControl*>(View::lookup(control));
        if (scrollBar != nullptr) {
            delta = scrollBar->applyScrollCode(event);
        }
    } else {
        delta = applyScrollCode(event, bar);
    }
    callbacks.call(name, source, delta, event);
    return 0;
}

int Composite::applyScrollCode(Event& event, int bar) {
    return moveScrollThumb(hwnd, bar, event, pageIncrement, lineIncrement, thumbTrack);
}

// One scroll unit is one pixel. The children move with the contents, and UpdateWindow paints the
// uncovered strip at once instead of when the queue is empty.
void Composite::scrollHorizontally(Action& action) {
    ScrollWindowEx(hwnd, action.value, 0, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    UpdateWindow(hwnd);
}

void Composite::scrollVertically(Action& action) {
    ScrollWindowEx(hwnd, 0, action.value, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    UpdateWindow(hwnd);
}

// Keeps the keyboard focus across a switch to another window: the focused child is noted on
// leaving and focused again on return.
LRESULT Composite::onActivate(Event& event) {
    if (LOWORD(event.wParam) == WA_INACTIVE) {
        // Only a child is remembered: the focus may already be nowhere, or in another window.
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd, focus)) {
            focusedChild = focus;
        }
    } else if (focusedChild != nullptr && IsWindow(focusedChild)) {
        SetFocus(focusedChild);
    }
    return 0;
}

LRESULT Composite::onSize(Event& event) {
    const int width = LOWORD(event.lParam);
    const int height = HIWORD(event.lParam);
    if (parent != nullptr) {
        // Whoever moved a child composite has sized it already; giving it its client size as
        // the outer size would shrink a bordered one at every size message.
        if (layoutManager != nullptr) {
            layoutManager->layout(0, 0, width, height);
        }
        return 0;
    }
    int x = 0;
    int y = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    // Only x and y are used; the size comes from the message. Without a parent, Composite's layout
    // does not call setGeometry, so a size message does not cause another one.
    getGeometry(x, y, outerWidth, outerHeight);
    layout(x, y, width, height);
    return 0;
}

void Composite::layout(int x, int y, int width, int height) {
    if (parent == nullptr) {
        if (layoutManager != nullptr) {
            layoutManager->layout(0, 0, width, height);
        }
        return;
    }
    setGeometry(x, y, width, height, TRUE);
    // A child's children go within its client area, which a border makes smaller than the
    // rectangle it was given.
    if (layoutManager != nullptr) {
        RECT client = {};
        GetClientRect(hwnd, &client);
        layoutManager->layout(0, 0, client.right, client.bottom);
    }
}

// 0 means not translated, so the caller goes on to dispatch the message.
int Composite::translateAccelerator(MSG*) {
    return 0;
}

void Composite::getDimension(Dimension& out) {
    if (layoutManager == nullptr) {
        View::getDimension(out);
        return;
    }
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    layoutManager->getPreferredSize(out, rect.right - rect.left, rect.bottom - rect.top);
}

void Composite::getValues(Args& args) {
    View::getValues(args);
    readStyleTable(args, styleTable, styleTableCount);
    int horizontalMinimum = 0;
    int horizontalMaximum = 0;
    int verticalMinimum = 0;
    int verticalMaximum = 0;
    GetScrollRange(hwnd, SB_HORZ, &horizontalMinimum, &horizontalMaximum);
    GetScrollRange(hwnd, SB_VERT, &verticalMinimum, &verticalMaximum);
    // For the keys below, the value is the address of an int to fill. Walking the list also fills
    // a key that occurs twice, both times.
    for (int index = 0; index < args.getCount(); ++index) {
        const ArgKey key = args.getKey(index);
        int* out = reinterpret_cast<int*>(args.getValue(index));
        if (out == nullptr) {
            continue;
        }
        if (key == Key::pageIncrement) {
            *out = pageIncrement;
        } else if (key == Key::lineIncrement) {
            *out = lineIncrement;
        } else if (key == Key::horizScrollMaximum) {
            *out = horizontalMaximum;
        } else if (key == Key::horizScrollMinimum) {
            *out = horizontalMinimum;
        } else if (key == Key::horizThumbPosition) {
            *out = GetScrollPos(hwnd, SB_HORZ);
        } else if (key == Key::vertScrollMaximum) {
            *out = verticalMaximum;
        } else if (key == Key::vertScrollMinimum) {
            *out = verticalMinimum;
        } else if (key == Key::vertThumbPosition) {
            *out = GetScrollPos(hwnd, SB_VERT);
        }
    }
}

void Composite::setValues(Args& args) {
    View::setValues(args);
    applyStyleTable(args, styleTable, styleTableCount);
    ArgValue value = 0;
    if (args.get(Key::pageIncrement, value)) {
        pageIncrement = intValue(value);
    }
    if (args.get(Key::lineIncrement, value)) {
        lineIncrement = intValue(value);
    }
    if (args.get(Key::enableThumbTrack, value)) {
        thumbTrack = value != 0;
    }
    // Ranges come before thumb positions, because a position is held within the current range:
    // with 0 to 100 set, a thumb at 300 would stop at 100 if the new maximum of 500 came later.
    applyScrollRange(args, SB_HORZ, Key::horizScrollMaximum, Key::horizScrollMinimum);
    applyScrollRange(args, SB_VERT, Key::vertScrollMaximum, Key::vertScrollMinimum);
    if (args.get(Key::horizThumbPosition, value)) {
        SetScrollPos(hwnd, SB_HORZ, intValue(value), TRUE);
    }
    if (args.get(Key::vertThumbPosition, value)) {
        SetScrollPos(hwnd, SB_VERT, intValue(value), TRUE);
    }
    if (args.get(Key::iconFile, value)) {
        applyIconFile(reinterpret_cast<const wchar_t*>(value));
    }
    if (args.get(Key::windowIcon, value)) {
        // Comes after iconFile and so wins when both are given. The handle is not kept in icon, so
        // the composite does not destroy it.
        SetClassLongPtrW(hwnd, GCLP_HICON, static_cast<LONG_PTR>(value));
    }
}

void Composite::applyScrollRange(const Args& args, int bar, ArgKey maximumKey, ArgKey minimumKey) {
    int minimum = 0;
    int maximum = 0;
    ArgValue value = 0;
    GetScrollRange(hwnd, bar, &minimum, &maximum);
    if (args.get(maximumKey, value)) {
        SetScrollRange(hwnd, bar, minimum, intValue(value), TRUE);
    }
    // Read again so that the second step keeps the maximum just set: from 0 to 100, with 500 and
    // 10 given, the bar becomes 0 to 500 and then 10 to 500. The first reading would bring 100
    // back.
    GetScrollRange(hwnd, bar, &minimum, &maximum);
    if (args.get(minimumKey, value)) {
        SetScrollRange(hwnd, bar, intValue(value), maximum, TRUE);
    }
}

void Composite::applyIconFile(const wchar_t* file) {
    if (file == nullptr) {
        return;
    }
    HINSTANCE instance = nullptr;
    getValue(Key::instance, &instance);
    HICON extracted = ExtractIconW(instance, file, 0);
    if (extracted == nullptr || extracted == notAnIconFile) {
        return;
    }
    // The class takes the new icon before the old one is destroyed, so it does not keep a dead
    // handle. All windows of the class share this icon.
    SetClassLongPtrW(hwnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(extracted));
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
    icon = extracted;
}

bool Composite::loadIconByName(const wchar_t* name) {
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
    return showIcon(LoadIconW(module, name));
}

bool Composite::loadIconById(WORD iconId) {
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
    return showIcon(LoadIconW(module, MAKEINTRESOURCEW(iconId)));
}

bool Composite::showIcon(HICON newIcon) {
    if (newIcon == nullptr) {
        return false;
    }
    icon = newIcon;
    // WM_SETICON changes this window alone, and its icon is shown in preference to the class icon
    // set by applyIconFile.
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(newIcon));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(newIcon));
    return true;
}

} // namespace KAV
