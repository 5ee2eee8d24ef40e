#include "frame/ApplicationView.h"

#include "controls/StatusBar.h"
#include "controls/ToolBar.h"
#include "services/Folder.h"
#include "frame/Accelerator.h"
#include "window/LayoutManager.h"
#include "frame/MenuBar.h"

#include <algorithm>
#include <cwchar>

namespace KAV {

namespace {

const wchar_t frameClassName[] = L"ApplicationView";

// The text value of `key`, or `fallback` when the key is absent.
const wchar_t* textOr(const Args& args, ArgKey key, const wchar_t* fallback) {
    ArgValue value = 0;
    return args.get(key, value) ? reinterpret_cast<const wchar_t*>(value) : fallback;
}

// Sends the frame's size message on to a bar, which sizes itself along its edge.
void resizeBar(View* bar, const Event& event) {
    if (bar != nullptr) {
        SendMessageW(bar->getHwnd(), WM_SIZE, event.wParam, event.lParam);
    }
}

// The height of a bar's window, 0 without a bar.
int barHeight(View* bar) {
    if (bar == nullptr) {
        return 0;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bar->getGeometry(x, y, width, height);
    return height;
}

// How far content of `length` reaches past a view of `visible`; 0 when it fits.
int hiddenPart(int length, LONG visible) {
    return std::max(0, length - static_cast<int>(visible));
}

} // namespace

ApplicationView::ApplicationView(Application* application, const wchar_t* name, Args& args)
    : Composite(nullptr, name, withDefaults(args)), application(application), profile(nullptr) {
    defaultLayout = std::make_unique<DefaultLayout>();
    setLayoutManager(defaultLayout.get());
    menuBar = std::make_unique<MenuBar>(this, textOr(args, Key::menuName, name));
    accelerator = std::make_unique<Accelerator>(textOr(args, Key::acceleratorName, name));
    createBars(args);
    loadIcon(name, args);
    // Last, so that a frame whose construction failed is never left behind as mainView.
    mainView = this;
}

ApplicationView::~ApplicationView() {
    if (layoutManager == defaultLayout.get()) {
        layoutManager = nullptr;
    }
    defaultLayout.reset();
    accelerator.reset();
    menuBar.reset();
    frameToolBar.reset();
    frameStatusBar.reset();
    // The message loop must never call into a frame that is gone.
    if (mainView == this) {
        mainView = nullptr;
    }
}

Args& ApplicationView::withDefaults(Args& args) {
    args.set(Key::x, CW_USEDEFAULT).set(Key::y, CW_USEDEFAULT);
    args.set(Key::width, CW_USEDEFAULT).set(Key::height, CW_USEDEFAULT);
    args.set(Key::style, WS_OVERLAPPEDWINDOW);
    return args.set(Key::className, frameClassName);
}

void ApplicationView::createBars(Args& args) {
    if (args.get(Key::defaultToolBar) != 0) {
        Args toolBarArgs;
        toolBarArgs.set(Key::toolBarBitmapID, args.get(Key::toolBarBitmapID));
        frameToolBar = std::make_unique<ToolBar>(this, L"", toolBarArgs);
    }
    if (args.get(Key::defaultStatusBar) != 0) {
        Args statusBarArgs;
        frameStatusBar = std::make_unique<StatusBar>(this, L"", statusBarArgs);
    }
}

void ApplicationView::loadIcon(const wchar_t* name, const Args& args) {
    const WORD iconId = static_cast<WORD>(args.get(Key::iconId));
    if (!loadIconByName(textOr(args, Key::iconName, name))) {
        loadIconById(iconId);
    }
}

void ApplicationView::getClientRect(RECT& rect) {
    // The bars' whole windows count: a tool bar draws its divider outside its client area.
    GetClientRect(hwnd, &rect);
    if (frameToolBar != nullptr) {
        rect.top = barHeight(frameToolBar.get());
    }
    rect.bottom -= barHeight(frameStatusBar.get());
}

LRESULT ApplicationView::onSize(Event& event) {
    resizeBar(frameToolBar.get(), event);
    resizeBar(frameStatusBar.get(), event);
    updateScrollRanges();
    // The children get the band between the bars. The manager is called directly, since a
    // top-level composite's layout hands it no offset from the top.
    if (layoutManager != nullptr) {
        const int top = barHeight(frameToolBar.get());
        const int height =
            std::max(0, HIWORD(event.lParam) - top - barHeight(frameStatusBar.get()));
        layoutManager->layout(0, top, LOWORD(event.lParam), height);
    }
    return 0;
}

int ApplicationView::translateAccelerator(MSG* message) {
    if (moveFocusOnTab(*message)) {
        return 1;
    }
    if (accelerator == nullptr || !accelerator->translate(hwnd, message)) {
        return 0;
    }
    // Wine opens the menu when Alt is let go with no key seen in between: an Alt shortcut taken
    // here is shown to the default processing too, so that the menu stays shut. Alt+F4 would
    // close the window there.
    if (message->message == WM_SYSKEYDOWN && message->wParam != VK_F4) {
        DefWindowProcW(message->hwnd, message->message, message->wParam, message->lParam);
    }
    return 1;
}

bool ApplicationView::moveFocusOnTab(const MSG& message) {
    const bool held = (GetKeyState(VK_CONTROL) < 0) || (GetKeyState(VK_MENU) < 0);
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || held ||
        GetParent(message.hwnd) != hwnd) {
        return false;
    }
    auto wants = [](HWND child, const MSG* key) {
        return SendMessageW(child, WM_GETDLGCODE, key != nullptr ? key->wParam : 0,
                            reinterpret_cast<LPARAM>(key));
    };
    if ((wants(message.hwnd, &message) & (DLGC_WANTTAB | DLGC_WANTMESSAGE)) != 0) {
        return false;
    }
    HWND next = GetNextDlgTabItem(hwnd, message.hwnd, GetKeyState(VK_SHIFT) < 0);
    if (next == nullptr || next == message.hwnd) {
        return false;
    }
    // As in a dialog, an edit box reached by Tab has its text selected, to be typed over.
    if ((wants(next, nullptr) & DLGC_HASSETSEL) != 0) {
        SendMessageW(next, EM_SETSEL, 0, -1);
    }
    SetFocus(next);
    return true;
}

void ApplicationView::updateScrollRanges() {
    // Twice: showing or hiding a bar the first time changes the client area.
    for (int pass = 0; pass < 2; ++pass) {
        RECT rect = {};
        getClientRect(rect);
        SetScrollRange(hwnd, SB_HORZ, 0, hiddenPart(extent.width, rect.right - rect.left), TRUE);
        SetScrollRange(hwnd, SB_VERT, 0, hiddenPart(extent.height, rect.bottom - rect.top), TRUE);
    }
}

int ApplicationView::showMessageBox(const wchar_t* caption, const wchar_t* text, UINT type) {
    if (IsIconic(hwnd)) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
    }
    return MessageBoxW(hwnd, text, caption, type);
}

bool ApplicationView::saveFolderOfFile(const wchar_t* path) {
    // A longer path would be cut before it is split, and a wrong folder stored.
    if (path == nullptr || path[0] == L'\0' || std::wcslen(path) >= Folder::pathCapacity) {
        return false;
    }
    String directory;
    Folder(path).getDirectory(directory);
    return directory.getText() != nullptr && profile.saveFileFolder(directory.getText());
}

} // namespace KAV
