#include "dialogs/PopupView.h"

#include "controls/Button.h"
#include "controls/ComboBox.h"
#include "controls/ListBox.h"
#include "controls/Text.h"
#include "window/LayoutManager.h"

namespace KAV {

namespace {

// WS_VISIBLE is left out, so the window stays hidden until popup shows it.
constexpr DWORD popupStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The system dialog class (atom 32770) by its text name: a failed creation captions its message
// box with the class name, which the integer-atom form has no text for.
const wchar_t dialogClassName[] = L"#32770";
constexpr int classNameLength = 256;

// Asks a short-lived view of the control class, over the child, for the callback name; the
// child's window stays as it is.
template <class Control> ArgKey nameByClass(Event& event, HWND child) {
    Control control(nullptr, child);
    return control.findCallbackName(event);
}

struct ChildClass {
    const wchar_t* name;
    ArgKey (*callbackName)(Event& event, HWND child);
};

// The names are compared with case, so they must be spelled as the system registers them. A class
// not listed, such as SysListView32, falls through to activateCallback.
const ChildClass childClasses[] = {
    {L"Button", nameByClass<Button>},
    {L"Edit", nameByClass<Text>},
    {L"ListBox", nameByClass<ListBox>},
    {L"ComboBox", nameByClass<ComboBox>},
};

} // namespace

bool PopupView::create(View* newParent, const wchar_t* name, Args& args) {
    if (hwnd != nullptr) {
        return false;
    }
    args.set(Key::style, popupStyle);
    args.set(Key::predefined, 1);
    args.set(Key::className, dialogClassName);
    const bool created = Composite::create(newParent, name, args);
    focusId = 0;
    handlers.add(WM_CLOSE, this, eventHandler(&PopupView::onClose));
    // A window of the dialog class keeps its dialog procedure in this slot. It is set only once
    // the window exists, so messages sent during creation do not pass through popupDialogProc.
    SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(popupDialogProc));
    ArgValue value = 0;
    if (args.get(Key::focusId, value)) {
        focusId = static_cast<int>(value);
    }
    return created;
}

LRESULT PopupView::defaultProc(Event&) {
    return 0;
}

LRESULT PopupView::onCommand(Event& event) {
    int childId = LOWORD(event.wParam);
    HWND source = reinterpret_cast<HWND>(event.lParam);
    if (event.message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(event.lParam);
        childId = header != nullptr ? LOWORD(header->idFrom) : 0;
        source = header != nullptr ? header->hwndFrom : nullptr;
    }
    HWND item = childId != 0 ? GetDlgItem(hwnd, childId) : nullptr;
    // The dialog manager answers Esc with command IDCANCEL: with no Cancel button of its own,
    // the popup closes.
    if (item == nullptr && event.message == WM_COMMAND && event.wParam == MAKEWPARAM(IDCANCEL, 0)) {
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    }
    if (item != nullptr) {
        source = item;
    }
    const ArgKey name = findChildCallbackName(event, source);
    // The dialog manager answers Enter with command IDOK; it is meant for the focused child.
    if (name == Key::activateCallback && event.wParam == MAKEWPARAM(IDOK, 0)) {
        source = GetFocus();
    }
    callbacks.call(name, windowSource(source), 0, event);
    return 0;
}

ArgKey PopupView::findChildCallbackName(Event& event, HWND child) {
    wchar_t className[classNameLength] = {};
    if (child == nullptr || GetClassNameW(child, className, classNameLength) == 0) {
        return Key::activateCallback;
    }
    for (const ChildClass& childClass : childClasses) {
        if (wcscmp(className, childClass.name) == 0) {
            return childClass.callbackName(event, child);
        }
    }
    return Key::activateCallback;
}

void PopupView::layout(int, int, int width, int height) {
    if (layoutManager != nullptr) {
        layoutManager->layout(0, 0, width, height);
    }
}

void PopupView::popup(Action&) {
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Half of the space left over goes on each side: a popup 520 wide on a screen 1920 wide starts
    // at (1920 - 520) / 2 = 700. A popup larger than the screen gets a negative start and
    // overhangs both edges equally.
    setGeometry((GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, TRUE);
    BringWindowToTop(hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
}

void PopupView::popdown(Action&) {
    ShowWindow(hwnd, SW_HIDE);
}

LRESULT PopupView::onClose(Event&) {
    ShowWindow(hwnd, SW_HIDE);
    return 0;
}

INT_PTR CALLBACK popupDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Event event(message, wParam, lParam);
    View* view = View::lookup(hwnd);
    return view != nullptr ? view->dispatch(event) : 0;
}

} // namespace KAV
