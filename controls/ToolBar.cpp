/*
 * Creates a common-controls tool bar and loads its images and, for the standard bitmaps, a fixed
 * row of buttons. The constructor and create keep the same order: class defaults, window, size of
 * the button structure, then setValues. Within setValues the images go in before the buttons that
 * refer to them by index.
 */
#include "controls/ToolBar.h"

namespace KAV {

namespace {

// The standard images run from STD_CUT (0) to STD_PRINT (14).
constexpr int standardImageCount = 15;

// The TBN_ codes are unsigned constants that wrap below zero: TBN_BEGINDRAG is 0U - 701, which
// becomes -701.
int code(UINT notification) {
    return static_cast<int>(notification);
}

// The values follow the field order of TBBUTTON, with the image index given twice, as image and as
// command id. STD_FILENEW is 6, so its button shows image 6 and sends command 6.
constexpr TBBUTTON button(int image, INT_PTR string) {
    return {image, image, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, string};
}

constexpr TBBUTTON separator() {
    return {0, 0, 0, TBSTYLE_SEP, {}, 0, 0};
}

bool isStandardBitmap(ArgValue bitmapId) {
    return bitmapId == IDB_STD_SMALL_COLOR || bitmapId == IDB_STD_LARGE_COLOR;
}

} // namespace

const CallbackTableRow ToolBar::callbackTable[] = {
    {Key::getButtonInfoCallback, code(TBN_GETBUTTONINFOW)},
    {Key::beginDragCallback, code(TBN_BEGINDRAG)},
    {Key::endDragCallback, code(TBN_ENDDRAG)},
    {Key::beginAdjustCallback, code(TBN_BEGINADJUST)},
    {Key::endAdjustCallback, code(TBN_ENDADJUST)},
    {Key::resetCallback, code(TBN_RESET)},
    {Key::queryInsertCallback, code(TBN_QUERYINSERT)},
    {Key::queryDeleteCallback, code(TBN_QUERYDELETE)},
    {Key::toolbarChangeCallback, code(TBN_TOOLBARCHANGE)},
    {Key::custHelpCallback, code(TBN_CUSTHELP)},
};
const int ToolBar::callbackTableCount = sizeof(callbackTable) / sizeof(callbackTable[0]);

const TBBUTTON ToolBar::standardButtons[] = {
    button(STD_FILENEW, 0),     button(STD_FILEOPEN, 1),
    button(STD_FILESAVE, 2),    button(STD_PRINTPRE, 3),
    button(STD_PRINT, 4),       separator(),
    button(STD_CUT, 5),         button(STD_COPY, 6),
    button(STD_PASTE, 7),       button(STD_UNDO, 8),
    button(STD_REDOW, 9),       button(STD_DELETE, 10),
    button(STD_FIND, 11),       button(STD_REPLACE, 12),
    button(STD_PROPERTIES, 13), separator(),
    button(STD_HELP, 14),
};
const int ToolBar::standardButtonCount = sizeof(standardButtons) / sizeof(standardButtons[0]);

ToolBar::ToolBar(View* parent, const wchar_t* name, Args& args)
    : Primitive(parent, name, withClass(args)) {
    setButtonSize();
    // Called here because a virtual call inside the Primitive constructor would not yet reach this
    // class's version.
    setValues(args);
}

Args& ToolBar::withClass(Args& args) {
    args.set(Key::predefined, 1).set(Key::style, TBSTYLE_TOOLTIPS);
    return args.set(Key::className, TOOLBARCLASSNAMEW);
}

bool ToolBar::create(View* newParent, const wchar_t* name, Args& args) {
    const bool result = Primitive::create(newParent, name, withClass(args));
    setButtonSize();
    setValues(args);
    return result;
}

// Tells the control which TBBUTTON layout the program uses. It has to arrive before any bitmap or
// button is added, so both creation paths send it ahead of setValues.
void ToolBar::setButtonSize() {
    SendMessageW(hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
}

const CallbackTableRow* ToolBar::getCallbackTable(int& count) {
    count = callbackTableCount;
    return callbackTable;
}

void ToolBar::setValues(Args& args) {
    const ArgValue bitmapId = args.get(Key::toolBarBitmapID);
    TBADDBITMAP bitmap = {};
    bitmap.nID = static_cast<UINT_PTR>(bitmapId);
    if (!isStandardBitmap(bitmapId)) {
        // nID names a resource inside the module in hInst, here the module the control's window
        // was created with. This path adds no buttons.
        bitmap.hInst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
        SendMessageW(hwnd, TB_ADDBITMAP, args.get(Key::numBitmaps),
                     reinterpret_cast<LPARAM>(&bitmap));
        return;
    }
    // With HINST_COMMCTRL the control reads nID as one of its own image sets instead of a resource
    // id.
    bitmap.hInst = HINST_COMMCTRL;
    SendMessageW(hwnd, TB_ADDBITMAP, standardImageCount, reinterpret_cast<LPARAM>(&bitmap));
    // The table's image indexes count from the bar's first image, so they match the standard
    // images only if no other bitmap was added earlier.
    SendMessageW(hwnd, TB_ADDBUTTONSW, standardButtonCount,
                 reinterpret_cast<LPARAM>(standardButtons));
}

} // namespace KAV
