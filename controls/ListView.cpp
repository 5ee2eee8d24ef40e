/*
 * Creates a common-controls list view and builds its columns and rows by messages. Columns come
 * from setColumns, which empties the control first, or from insertColumns, which keeps what is
 * there. insertRow adds an item with its first text and hands the remaining texts to setItemText.
 * The object stores no rows or columns itself; the control holds them.
 */
#include "controls/ListView.h"

#include <commctrl.h>

namespace KAV {

namespace {

// The control reads only the LVCOLUMNW fields whose bits are in the mask, so filling a further
// field also needs its bit here.
constexpr UINT columnMask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;

// The LVN_ codes are unsigned constants that wrap below zero: LVN_ITEMCHANGING is 0U - 100, which
// becomes -100 as an int.
int code(UINT notification) {
    return static_cast<int>(notification);
}

// pszText is declared as a pointer to writable text, although inserting and setting only read it;
// hence the cast.
wchar_t* orEmpty(const wchar_t* text) {
    return const_cast<wchar_t*>(text != nullptr ? text : L"");
}

} // namespace

const CallbackTableRow ListView::callbackTable[] = {
    {Key::itemChangingCallback, code(LVN_ITEMCHANGING)},
    {Key::itemChangedCallback, code(LVN_ITEMCHANGED)},
    {Key::insertItemCallback, code(LVN_INSERTITEM)},
    {Key::deleteItemCallback, code(LVN_DELETEITEM)},
    {Key::deleteAllItemsCallback, code(LVN_DELETEALLITEMS)},
    {Key::beginLabelEditCallback, code(LVN_BEGINLABELEDITW)},
    {Key::enableEditCallback, code(LVN_ENDLABELEDITW)},
    {Key::columnClickCallback, code(LVN_COLUMNCLICK)},
    {Key::beginDragCallback, code(LVN_BEGINDRAG)},
    {Key::beginRDragCallback, code(LVN_BEGINRDRAG)},
    {Key::getDispInfoCallback, code(LVN_GETDISPINFOW)},
    {Key::setDispInfoCallback, code(LVN_SETDISPINFOW)},
    {Key::keyDownCallback, code(LVN_KEYDOWN)},
    {Key::stateRangeChangedCallback, code(LVN_ODSTATECHANGED)},
    {Key::findItemCallback, code(LVN_ODFINDITEMW)},
};
const int ListView::callbackTableCount = sizeof(callbackTable) / sizeof(callbackTable[0]);

bool ListView::create(View* newParent, const wchar_t* name, Args& args) {
    args.set(Key::predefined, 1).set(Key::style, WS_BORDER | WS_HSCROLL | WS_TABSTOP);
    // The window class belongs to the common controls library, which must have registered it
    // before this runs.
    args.set(Key::className, WC_LISTVIEWW);
    return createWithValues(newParent, name, args);
}

const CallbackTableRow* ListView::getCallbackTable(int& count) {
    count = callbackTableCount;
    return callbackTable;
}

void ListView::setColumns(const ListViewColumn* columns, int count) {
    // Rows go first, then the columns; the loop ends when LVM_DELETECOLUMN answers 0, as it does
    // once no column is left.
    SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0);
    // Each deletion moves the next column to position 0.
    while (SendMessageW(hwnd, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    LVCOLUMNW column = {};
    column.mask = columnMask;
    // With a count of 0 or less nothing is inserted and the view stays without columns.
    for (int index = 0; index < count; ++index) {
        column.fmt = columns[index].alignment;
        column.cx = columns[index].width;
        column.pszText = orEmpty(columns[index].text);
        SendMessageW(hwnd, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
    }
}

void ListView::insertColumns(const wchar_t* const* titles, int count) {
    if (titles == nullptr || count < 1) {
        return;
    }
    int width = 0;
    int height = 0;
    getSize(width, height);
    LVCOLUMNW column = {};
    column.mask = columnMask;
    column.fmt = LVCFMT_LEFT;
    // The check above keeps count from being 0 here. The division drops the remainder: a width of
    // 400 over 3 columns gives 133 each and leaves 1 unused.
    column.cx = width / count;
    for (int index = 0; index < count; ++index) {
        column.pszText = orEmpty(titles[index]);
        SendMessageW(hwnd, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
    }
}

void ListView::insertRow(int index, const wchar_t* const* texts, int count) {
    if (texts == nullptr || count < 1) {
        return;
    }
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = orEmpty(texts[0]);
    item.cchTextMax = lstrlenW(item.pszText) + 1;
    // The control answers the index the item really got, which differs from the one asked for when
    // that lies past the end. The other texts must go to the answered index, or they would miss
    // the new row.
    const int inserted =
        static_cast<int>(SendMessageW(hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int column = 1; column < count; ++column) {
        setItemText(inserted, column, texts[column]);
    }
}

// LVM_SETITEMTEXTW takes the item from wParam and the column and text from the record; subItem 0
// is the item's own text.
int ListView::setItemText(int item, int subItem, const wchar_t* text) {
    LVITEMW record = {};
    record.mask = LVIF_TEXT;
    record.iItem = item;
    record.iSubItem = subItem;
    record.pszText = orEmpty(text);
    record.cchTextMax = lstrlenW(record.pszText) + 1;
    return static_cast<int>(
        SendMessageW(hwnd, LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&record)));
}

} // namespace KAV
