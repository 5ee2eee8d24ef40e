/*
 * Sets up a system list box over the shared Primitive creation path and connects its keys to the
 * control. create puts the style keys and class defaults into the arguments, then createWithValues
 * makes the window and calls setValues, so items given at creation are filled in at once. Reading
 * and writing deal with the View's keys first, then the style table, then the items.
 */
#include "controls/ListBox.h"

#include "controls/ItemMessages.h"

namespace KAV {

namespace {

// Without LBS_NOTIFY the control would not report double clicks or changes of selection, and their
// callbacks would stay silent.
constexpr LONG listBoxDefaultStyle =
    WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;

// The values follow the field order of ItemMessages; since all fields are UINT, a swapped pair
// would still compile.
constexpr ItemMessages listBoxMessages = {LB_RESETCONTENT, LB_ADDSTRING, LB_GETCOUNT, LB_GETTEXTLEN,
                                          LB_GETTEXT};

} // namespace

// create, getValues and setValues all work from this table, so a new row takes effect in all
// three.
const StyleTableRow ListBox::styleTable[] = {
    {Key::disableNoScroll, LBS_DISABLENOSCROLL},
    {Key::extendedSel, LBS_EXTENDEDSEL},
    {Key::multiColumn, LBS_MULTICOLUMN},
    {Key::multipleSel, LBS_MULTIPLESEL},
    {Key::sortItems, LBS_SORT},
    {Key::useTabStops, LBS_USETABSTOPS},
    {Key::wantKeyboardInput, LBS_WANTKEYBOARDINPUT},
};
const int ListBox::styleTableCount = sizeof(styleTable) / sizeof(styleTable[0]);

// The codes as they arrive in the high word of WM_COMMAND, so LBN_ERRSPACE is 0xFFFE.
const CallbackTableRow ListBox::callbackTable[] = {
    {Key::defaultActionCallback, LBN_DBLCLK},
    {Key::errorSpaceCallback, static_cast<WORD>(LBN_ERRSPACE)},
    {Key::killFocusCallback, LBN_KILLFOCUS},
    {Key::selCancelCallback, LBN_SELCANCEL},
    {Key::selChangeCallback, LBN_SELCHANGE},
    {Key::setFocusCallback, LBN_SETFOCUS},
};
const int ListBox::callbackTableCount = sizeof(callbackTable) / sizeof(callbackTable[0]);

bool ListBox::create(View* newParent, const wchar_t* name, Args& args) {
    args.applyStyles(styleTable, styleTableCount);
    args.set(Key::predefined, 1).set(Key::style, listBoxDefaultStyle);
    args.set(Key::exStyle, WS_EX_CLIENTEDGE).set(Key::useDefaultFont, 1);
    args.set(Key::className, L"ListBox");
    return createWithValues(newParent, name, args);
}

const CallbackTableRow* ListBox::getCallbackTable(int& count) {
    count = callbackTableCount;
    return callbackTable;
}

void ListBox::getValues(Args& args) {
    View::getValues(args);
    readStyleTable(args, styleTable, styleTableCount);
    getItems(hwnd, listBoxMessages, args);
}

void ListBox::setValues(Args& args) {
    View::setValues(args);
    applyStyleTable(args, styleTable, styleTableCount);
    setItems(hwnd, listBoxMessages, args);
}

// The table above ties this key to LBN_DBLCLK, so a double click is the default action.
ArgKey ListBox::getDefaultCallbackName() {
    return Key::defaultActionCallback;
}

} // namespace KAV
