/*
 * Wraps the system combo box, translating between named arguments and the control's styles,
 * messages and notifications. create() sets the class and default styles, setValues() passes
 * arguments on to the window, and getValues() reads them back. The item list goes through shared
 * helpers, which are told which CB_ messages to use.
 */
#include "controls/ComboBox.h"

#include "controls/ItemMessages.h"

namespace KAV {

namespace {

constexpr LONG comboBoxDefaultStyle =
    WS_VSCROLL | WS_TABSTOP | CBS_NOINTEGRALHEIGHT | CBS_AUTOHSCROLL;
// The three types are the values 1, 2 and 3 of one two-bit field, so this mask is 3 and any
// nonzero result means a type is set.
constexpr LONG comboBoxTypes = CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST;
// The border around the selection field.
constexpr int fieldMargin = 2;

constexpr ItemMessages comboBoxMessages = {CB_RESETCONTENT, CB_ADDSTRING, CB_GETCOUNT,
                                           CB_GETLBTEXTLEN, CB_GETLBTEXT};

// The answer of get decides, not the value, so an argument explicitly given as 0 is kept.
void addAbsent(Args& args, ArgKey key, ArgValue value) {
    ArgValue present = 0;
    if (!args.get(key, present)) {
        args.set(key, value);
    }
}

} // namespace

// create(), setValues() and getValues() all pass this one table, so a row added here reaches all
// three.
const StyleTableRow ComboBox::styleTable[] = {
    {Key::sortItems, CBS_SORT},
    {Key::disableNoScroll, CBS_DISABLENOSCROLL},
    {Key::oemConvert, CBS_OEMCONVERT},
};
const int ComboBox::styleTableCount = sizeof(styleTable) / sizeof(styleTable[0]);

// The codes as they arrive in the high word of WM_COMMAND, so CBN_ERRSPACE is 0xFFFF.
const CallbackTableRow ComboBox::callbackTable[] = {
    {Key::closeUpCallback, CBN_CLOSEUP},
    {Key::defaultActionCallback, CBN_DBLCLK},
    {Key::dropDownCallback, CBN_DROPDOWN},
    {Key::editChangeCallback, CBN_EDITCHANGE},
    {Key::editUpdateCallback, CBN_EDITUPDATE},
    {Key::errorSpaceCallback, static_cast<WORD>(CBN_ERRSPACE)},
    {Key::killFocusCallback, CBN_KILLFOCUS},
    {Key::selChangeCallback, CBN_SELCHANGE},
    {Key::selEndCancelCallback, CBN_SELENDCANCEL},
    {Key::selEndOkCallback, CBN_SELENDOK},
    {Key::setFocusCallback, CBN_SETFOCUS},
};
const int ComboBox::callbackTableCount = sizeof(callbackTable) / sizeof(callbackTable[0]);

bool ComboBox::create(View* newParent, const wchar_t* name, Args& args) {
    args.applyStyles(styleTable, styleTableCount);
    args.set(Key::predefined, 1).set(Key::style, comboBoxDefaultStyle);
    args.set(Key::useDefaultFont, 1).set(Key::className, L"ComboBox");
    return createWithValues(newParent, name, args);
}

const CallbackTableRow* ComboBox::getCallbackTable(int& count) {
    count = callbackTableCount;
    return callbackTable;
}

void ComboBox::getValues(Args& args) {
    View::getValues(args);
    readStyleTable(args, styleTable, styleTableCount);
    getItems(hwnd, comboBoxMessages, args);
}

void ComboBox::setValues(Args& args) {
    // The default size has to be in the arguments before View::setValues is handed them; a width
    // or height from the caller stays as it is.
    addAbsent(args, Key::width, defaultSize);
    addAbsent(args, Key::height, defaultSize);
    View::setValues(args);
    applyStyleTable(args, styleTable, styleTableCount);
    ArgValue value = 0;
    // Without the argument the control's present limit stays; a 0 is sent too, which the control
    // takes as its largest limit.
    if (args.get(Key::maxLength, value)) {
        SendMessageW(hwnd, CB_LIMITTEXT, value, 0);
    }
    setItems(hwnd, comboBoxMessages, args);
}

ArgKey ComboBox::getDefaultCallbackName() {
    return Key::defaultActionCallback;
}

void ComboBox::getDimension(Dimension& out) {
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    out.width = rect.right - rect.left;
    out.height = rect.bottom - rect.top;
    // For a combo box with a type, the window's height gives way to that of the selection field,
    // which the index -1 asks for. A field 16 high is reported as 18, whatever the window
    // rectangle says; the width still comes from that rectangle.
    if ((GetWindowLongW(hwnd, GWL_STYLE) & comboBoxTypes) != 0) {
        out.height =
            static_cast<int>(SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) +
            fieldMargin;
    }
}

} // namespace KAV
