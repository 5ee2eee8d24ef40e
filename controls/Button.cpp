#include "controls/Button.h"

#include "window/DC.h"
#include "window/Font.h"

namespace KAV {

namespace {

constexpr int heightMargin = 10;

} // namespace

const CallbackTableRow Button::callbackTable[] = {
    {Key::activateCallback, BN_CLICKED},
};
const int Button::callbackTableCount = sizeof(callbackTable) / sizeof(callbackTable[0]);

bool Button::create(View* newParent, const wchar_t* name, Args& args) {
    args.set(Key::predefined, 1).set(Key::useDefaultFont, 1).set(Key::className, L"Button");
    const bool result = Primitive::create(newParent, name, args);
    ArgValue width = 0;
    ArgValue height = 0;
    // Width or height alone is not enough: the fitting below then replaces both.
    if (args.get(Key::width, width) && args.get(Key::height, height)) {
        return result;
    }
    ArgValue label = 0;
    // The label wins over the name as the text to measure; its pointer travels in the arguments as
    // an integer.
    fitToText(this,
              args.get(Key::labelString, label) ? reinterpret_cast<const wchar_t*>(label) : name);
    return result;
}

const CallbackTableRow* Button::getCallbackTable(int& count) {
    count = callbackTableCount;
    return callbackTable;
}

ArgKey Button::getDefaultCallbackName() {
    return Key::activateCallback;
}

ArgKey Button::findCallbackName(Event& event) {
    return event.message == WM_NOTIFY ? nullptr : Primitive::findCallbackName(event);
}

bool Button::isChecked() {
    return SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int fitToText(View* view, const wchar_t* text) {
    HWND window = view->getHwnd();
    if (text == nullptr || text[0] == L'\0' || window == nullptr) {
        return 0;
    }
    DC dc(GetDC(window));
    // The view's font must be selected before measuring, or the extent would be that of the DC's
    // default font.
    HGDIOBJ previous = dc.select(view->getFont());
    SIZE extent = {};
    GetTextExtentPointW(dc.getHdc(), text, lstrlenW(text), &extent);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    view->getGeometry(x, y, width, height);
    const int letterHeight = dc.getTextHeight();
    // A text 60 wide with letters 16 high gives a button 92 wide and 26 high.
    view->setGeometry(x, y, extent.cx + 2 * letterHeight, letterHeight + heightMargin, TRUE);
    if (previous != nullptr) {
        SelectObject(dc.getHdc(), previous);
    }
    return ReleaseDC(window, dc.getHdc());
}

} // namespace KAV
