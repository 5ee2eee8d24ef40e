/*
 * Ties a native window to a View: creating or adopting a window stores its handle and enters it in
 * viewRegistry, where lookup finds the view again. dispatch hands an event to the newest matching
 * handler or to defaultProc. Notifications take another route: addCallback files a callback in the
 * parent's list, and findCallbackName turns a notification code into a callback name. Values
 * travel as Args keys, read by getValues and applied by setValues, both starting from getGeometry.
 * The window methods pass hwnd straight to the system, so create or adopt must have succeeded
 * first.
 */
#include "window/View.h"

#include "foundation/Exception.h"
#include "window/Application.h"
#include "window/Font.h"

namespace KAV {

namespace {

const wchar_t viewClassName[] = L"View";

struct Geometry {
    int x;
    int y;
    int width;
    int height;
};

std::uintptr_t registryKey(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

void enterRegistry(HWND window, View* view) {
    // viewRegistry may be null; the window then gets no entry and lookup answers null.
    if (viewRegistry != nullptr) {
        viewRegistry->add(registryKey(window), view);
    }
}

void changeStyle(HWND window, int index, LONG bits, bool on) {
    const LONG style = GetWindowLongW(window, index);
    // Only the given bits change: style 0x5 with bits 0x4 becomes 0x1 when `on` is false and stays
    // 0x5 when it is true.
    SetWindowLongW(window, index, on ? style | bits : style & ~bits);
}

int flag(bool on) {
    return on ? 1 : 0;
}

// The int answer of getValues for `key`; false for keys that have none.
bool intAnswer(HWND window, int id, const Geometry& geometry, ArgKey key, int& answer) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if (key == Key::style) {
        answer = style;
    } else if (key == Key::exStyle) {
        answer = exStyle;
    } else if (key == Key::id) {
        // This is the id the view remembers, not the window's GWL_ID, which setChildId writes for
        // child windows only.
        answer = id;
    } else if (key == Key::group) {
        answer = flag((style & WS_GROUP) != 0);
    } else if (key == Key::acceptFiles) {
        answer = flag((exStyle & WS_EX_ACCEPTFILES) != 0);
    } else if (key == Key::x) {
        answer = geometry.x;
    } else if (key == Key::y) {
        answer = geometry.y;
    } else if (key == Key::width) {
        answer = geometry.width;
    } else if (key == Key::height) {
        answer = geometry.height;
    } else {
        return false;
    }
    return true;
}

// A new copy of the window text, for the caller to delete[].
wchar_t* copyWindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // The reported length leaves out the terminator, hence the extra element. Terminating the
    // buffer before the read makes a failed read yield an empty string.
    wchar_t* text = new wchar_t[length + 1];
    text[0] = L'\0';
    GetWindowTextW(window, text, length + 1);
    return text;
}

// Replaces the geometry value of a geometry key; false for other keys.
bool takeGeometry(ArgKey key, ArgValue value, Geometry& geometry) {
    const int number = static_cast<int>(value);
    if (key == Key::x) {
        geometry.x = number;
    } else if (key == Key::y) {
        geometry.y = number;
    } else if (key == Key::width) {
        geometry.width = number;
    } else if (key == Key::height) {
        geometry.height = number;
    } else {
        return false;
    }
    return true;
}

// The notification code of a WM_NOTIFY or WM_COMMAND event; false when there is none to read.
bool notificationCode(const Event& event, int& code) {
    if (event.message != WM_NOTIFY) {
        // WM_COMMAND carries its code in the high word of wParam: 0x03000005 gives code 0x0300,
        // with the control id 5 in the low word.
        code = HIWORD(event.wParam);
        return true;
    }
    const NMHDR* header = reinterpret_cast<const NMHDR*>(event.lParam);
    if (header == nullptr) {
        return false;
    }
    // The field is unsigned while codes such as NM_CLICK are negative: 0xFFFFFFFE becomes -2 here,
    // ready for comparison with the table rows.
    code = static_cast<int>(header->code);
    return true;
}

} // namespace

View::View(View* parent, const wchar_t* name, Args& args) {
    // Overrides in derived classes are not reached from this constructor, so a derived class has
    // to run its own creation steps.
    if (!View::create(parent, name, args)) {
        throw InvalidWindowException("Failed to create a window", 0);
    }
}

View::~View() {
    if (hwnd == nullptr) {
        return;
    }
    if (viewRegistry != nullptr) {
        // Its own entry: an adopter of the same window keeps its entry, and this view leaves none.
        viewRegistry->remove(registryKey(hwnd), this);
    }
    // An owned window may already be gone, for example destroyed together with its parent, hence
    // the IsWindow test.
    if (ownsWindow && IsWindow(hwnd)) {
        DestroyWindow(hwnd);
    }
}

View* View::lookup(HWND window) {
    if (viewRegistry == nullptr) {
        return nullptr;
    }
    return static_cast<View*>(viewRegistry->lookup(registryKey(window)));
}

void View::adopt(HWND window) {
    hwnd = window;
    enterRegistry(window, this);
    // This keeps ~View from destroying the window, and reset preserves the choice as long as hwnd
    // is set.
    ownsWindow = false;
}

void View::reset(View* newParent) {
    parent = newParent;
    font = nullptr;
    // A view that already wraps a window keeps its ownership: an adopted window stays foreign.
    if (hwnd == nullptr) {
        ownsWindow = true;
    }
}

void View::getSize(int& width, int& height) {
    RECT rect = {};
    GetClientRect(hwnd, &rect);
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
}

void View::getClientRect(RECT& rect) {
    GetClientRect(hwnd, &rect);
}

BOOL View::setGeometry(int x, int y, int width, int height, BOOL repaint) {
    return MoveWindow(hwnd, x, y, width, height, repaint);
}

LRESULT View::onDestroy(Event&) {
    PostQuitMessage(0);
    return 0;
}

LRESULT View::defaultProc(Event& event) {
    return DefWindowProcW(hwnd, event.message, event.wParam, event.lParam);
}

void View::addCallback(ArgKey name, Object* receiver, CallbackHandler handler, std::intptr_t data) {
    // The entry in the parent's list is tied to the present hwnd, so the window has to exist
    // first. A view without a parent registers nothing.
    if (parent != nullptr) {
        parent->callbacks.add(name, windowSource(hwnd), receiver, handler, data);
    }
}

bool View::create(View* newParent) {
    reset(newParent);
    dimension = Dimension(defaultSize, defaultSize);
    return true;
}

bool View::create(View* newParent, const wchar_t* name, Args& args) {
    // Checked first, so that a view with a window, adopted ones included, stays as it is.
    if (hwnd != nullptr) {
        return false;
    }
    reset(newParent);
    // The conversion works on args itself and has to precede the reading of position and size for
    // CreateWindowExW below.
    if (args.get(Key::dialogUnit) != 0) {
        args.convertDialogUnits();
    }
    const wchar_t* className = reinterpret_cast<const wchar_t*>(args.get(Key::className));
    if (className == nullptr) {
        className = viewClassName;
        // registerWindowClass receives nothing but args, so the fallback name must be stored there
        // for it to see the class that is about to be created.
        args.replace(Key::className, reinterpret_cast<ArgValue>(className));
    }
    // With "predefined" set nothing is registered here, so the class must already be known to the
    // system.
    if (args.get(Key::predefined) == 0) {
        registerWindowClass(args);
    }
    HWND parentWindow = parent != nullptr ? parent->hwnd : nullptr;
    Font* parentFont = parent != nullptr ? parent->font : nullptr;
    HWND window = CreateWindowExW(
        static_cast<DWORD>(args.get(Key::exStyle)), className, name,
        static_cast<DWORD>(args.get(Key::style)), static_cast<int>(args.get(Key::x)),
        static_cast<int>(args.get(Key::y)), static_cast<int>(args.get(Key::width)),
        static_cast<int>(args.get(Key::height)), parentWindow, nullptr, instanceHandle,
        reinterpret_cast<void*>(args.get(Key::param)));
    if (window == nullptr) {
        MessageBoxW(nullptr, L"KAV++: Failed to CreateWindow", className, MB_OK);
        return false;
    }
    hwnd = window;
    // The entry is made after CreateWindowExW returns, so messages sent while that call runs, such
    // as WM_CREATE, come before it.
    enterRegistry(window, this);
    // The menu argument above, which would carry a child's id, is null, so the id is set
    // afterwards.
    setChildId(static_cast<int>(args.get(Key::id)));
    // The parent's font is inherited only if it has a handle and args ask for it. Remembering it
    // in this view lets the view's own children inherit it in the same way.
    if (parentFont != nullptr && parentFont->getFontHandle() != nullptr &&
        args.get(Key::useDefaultFont) != 0) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(parentFont->getFontHandle()), TRUE);
        setFont(*parentFont);
    }
    if (parent == nullptr) {
        // Handlers added later for WM_DESTROY hide this one, and the message loop then no longer
        // ends through it.
        handlers.add(WM_DESTROY, this, eventHandler(&View::onDestroy));
    }
    return true;
}

void View::setChildId(int newId) {
    id = newId;
    // GWL_ID applies to child windows; for other windows the id lives in the view alone.
    if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        SetWindowLongW(hwnd, GWL_ID, id);
    }
}

void View::disable() {
    // The state changes while the window is hidden, and the last call shows it in its new state. A
    // window that was hidden before is therefore shown too.
    ShowWindow(hwnd, SW_HIDE);
    EnableWindow(hwnd, FALSE);
    ShowWindow(hwnd, SW_SHOWNORMAL);
}

LRESULT View::dispatch(Event& event) {
    // The lookup uses the low 16 bits, while defaultProc passes the full number on: message
    // 0x10005 finds a handler for 5.
    const HandlerEntry* entry = handlers.find(LOWORD(event.message));
    return entry != nullptr ? entry->call(event) : defaultProc(event);
}

void View::enable() {
    ShowWindow(hwnd, SW_HIDE);
    EnableWindow(hwnd, TRUE);
    ShowWindow(hwnd, SW_SHOWNORMAL);
}

const CallbackTableRow* View::getCallbackTable(int& count) {
    count = 0;
    return nullptr;
}

ArgKey View::findCallbackName(Event& event) {
    int count = 0;
    // The rows come from a virtual method, so a control class supplies just its table. The first
    // row with the code wins, and a null table leads to "activateCallback".
    const CallbackTableRow* rows = getCallbackTable(count);
    int code = 0;
    if (rows != nullptr && notificationCode(event, code)) {
        for (int index = 0; index < count; ++index) {
            if (rows[index].code == code) {
                return rows[index].name;
            }
        }
    }
    return Key::activateCallback;
}

void View::getValues(Args& args) {
    Geometry geometry = {};
    // The rectangle is measured once before the loop, so all geometry answers describe the same
    // moment.
    getGeometry(geometry.x, geometry.y, geometry.width, geometry.height);
    for (int index = 0; index < args.getCount(); ++index) {
        const ArgKey key = args.getKey(index);
        void* out = reinterpret_cast<void*>(args.getValue(index));
        int answer = 0;
        // A null address asks for nothing. Keys unknown here are passed over too, and their
        // targets stay unwritten.
        if (out == nullptr) {
            continue;
        }
        if (key == Key::instance) {
            *static_cast<HINSTANCE*>(out) =
                reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
        } else if (key == Key::labelString) {
            *static_cast<wchar_t**>(out) = copyWindowText(hwnd);
        } else if (intAnswer(hwnd, id, geometry, key, answer)) {
            *static_cast<int*>(out) = answer;
        }
    }
}

void View::setValues(Args& args) {
    Geometry geometry = {};
    // Starting from the current rectangle lets a caller change one part: for a window at 10, 20
    // sized 200 by 100, a lone width of 300 gives 10, 20, 300, 100.
    getGeometry(geometry.x, geometry.y, geometry.width, geometry.height);
    bool geometrySeen = false;
    for (int index = 0; index < args.getCount(); ++index) {
        geometrySeen |= takeGeometry(args.getKey(index), args.getValue(index), geometry);
    }
    // An ordinary height is enough to go on, even without a geometry key; the window is then
    // placed at the rectangle just read. Height and width both at CW_USEDEFAULT prevent the move.
    const bool moves =
        geometry.height != CW_USEDEFAULT || (geometrySeen && geometry.width != CW_USEDEFAULT);
    if (args.get(Key::noConfiguration) == 0 && moves) {
        setGeometry(geometry.x, geometry.y, geometry.width, geometry.height, TRUE);
    }
    ArgValue value = 0;
    // This form of get tells a key given as 0 from an absent one: 0 clears the style, absence
    // leaves it alone.
    if (args.get(Key::group, value)) {
        changeStyle(hwnd, GWL_STYLE, WS_GROUP, value != 0);
    }
    if (args.get(Key::acceptFiles, value)) {
        changeStyle(hwnd, GWL_EXSTYLE, WS_EX_ACCEPTFILES, value != 0);
    }
    if (args.get(Key::labelString, value)) {
        SetWindowTextW(hwnd, reinterpret_cast<const wchar_t*>(value));
    }
    if (args.get(Key::id, value)) {
        setChildId(static_cast<int>(value));
    }
}

void View::setFont(Font* newFont) {
    // The view keeps a bare pointer and does not own the Font, which must outlive its use here.
    // Null clears the pointer but sends nothing, so the window keeps its last font.
    font = newFont;
    if (font != nullptr) {
        sendFont(font->getFontHandle());
    }
}

void View::setFont(Font& newFont) {
    View::setFont(&newFont);
}

void View::sendFont(HFONT newFont) {
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(newFont), TRUE);
}

void View::getDimension(Dimension& out) {
    // This is the remembered size, which resize and setGeometry do not update; getGeometry
    // measures the window itself.
    out.width = dimension.width;
    out.height = dimension.height;
}

void View::setDimension(const Dimension& size) {
    resize(size.width, size.height);
    dimension.width = size.width;
    dimension.height = size.height;
}

void View::layout(int x, int y, int width, int height) {
    setGeometry(x, y, width, height, TRUE);
}

void View::getGeometry(int& x, int& y, int& width, int& height) {
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    POINT corner = {rect.left, rect.top};
    // Only the corner needs converting: screen position 130, 250 in a parent whose client area
    // starts at 100, 200 becomes 30, 50.
    if (parent != nullptr) {
        ScreenToClient(parent->hwnd, &corner);
    }
    x = corner.x;
    y = corner.y;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
}

void View::resize(int width, int height) {
    int x = 0;
    int y = 0;
    int oldWidth = 0;
    int oldHeight = 0;
    // getGeometry answers in the coordinates MoveWindow expects, so handing x and y back keeps the
    // position.
    getGeometry(x, y, oldWidth, oldHeight);
    setGeometry(x, y, width, height, TRUE);
    // The whole client area is marked for repainting, and UpdateWindow sends the paint message now
    // instead of leaving it to the message loop.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

void View::getValue(ArgKey key, void* out) {
    Args args;
    args.set(key, out);
    // The call is virtual, so keys that a derived class answers can be asked for singly as well.
    getValues(args);
}

void View::applyStyleTable(const Args& args, const StyleTableRow* rows, int count) {
    for (int index = 0; index < count; ++index) {
        ArgValue value = 0;
        if (args.get(rows[index].key, value)) {
            // Rows are applied in table order, so a later row wins over shared bits: setting 0x3
            // and then clearing 0x1 leaves 0x2.
            changeStyle(hwnd, GWL_STYLE, static_cast<LONG>(rows[index].styles), value != 0);
        }
    }
}

void View::readStyleTable(Args& args, const StyleTableRow* rows, int count) {
    // One reading of the style serves all rows. A row with bits 0x3 answers 1 even when the style
    // holds just 0x1.
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    for (int index = 0; index < count; ++index) {
        int* out = reinterpret_cast<int*>(args.get(rows[index].key));
        if (out != nullptr) {
            *out = flag((style & static_cast<LONG>(rows[index].styles)) != 0);
        }
    }
}

} // namespace KAV
