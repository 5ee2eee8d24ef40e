#include "controls/TreeView.h"

namespace KAV {

namespace {

constexpr DWORD treeStyle =
    WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

int code(UINT notification) {
    return static_cast<int>(notification);
}

LPARAM itemParam(HTREEITEM item) {
    return reinterpret_cast<LPARAM>(item);
}

} // namespace

const CallbackTableRow TreeView::callbackTable[] = {
    {Key::selChangingCallback, code(TVN_SELCHANGINGW)},
    {Key::selChangedCallback, code(TVN_SELCHANGEDW)},
    {Key::itemExpandingCallback, code(TVN_ITEMEXPANDINGW)},
    {Key::itemExpandedCallback, code(TVN_ITEMEXPANDEDW)},
    {Key::getDispInfoCallback, code(TVN_GETDISPINFOW)},
    {Key::deleteItemCallback, code(TVN_DELETEITEMW)},
    {Key::beginLabelEditCallback, code(TVN_BEGINLABELEDITW)},
    {Key::endLabelEditCallback, code(TVN_ENDLABELEDITW)},
    {Key::beginDragCallback, code(TVN_BEGINDRAGW)},
    {Key::beginRDragCallback, code(TVN_BEGINRDRAGW)},
    {Key::keyDownCallback, code(TVN_KEYDOWN)},
};
const int TreeView::callbackTableCount = sizeof(callbackTable) / sizeof(callbackTable[0]);

bool TreeView::create(View* newParent, const wchar_t* name, Args& args) {
    args.set(Key::predefined, 1).set(Key::style, treeStyle);
    args.set(Key::className, WC_TREEVIEWW);
    return createWithValues(newParent, name, args);
}

const CallbackTableRow* TreeView::getCallbackTable(int& count) {
    count = callbackTableCount;
    return callbackTable;
}

HTREEITEM TreeView::insertItem(const wchar_t* text, HTREEITEM parent, HTREEITEM after, LPARAM data,
                               int children) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<wchar_t*>(text != nullptr ? text : L"");
    insert.item.lParam = data;
    insert.item.cChildren = children;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(hwnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

bool TreeView::deleteItem(HTREEITEM item) {
    return SendMessageW(hwnd, TVM_DELETEITEM, 0, itemParam(item)) != 0;
}

bool TreeView::deleteAllItems() {
    return SendMessageW(hwnd, TVM_DELETEITEM, 0, itemParam(TVI_ROOT)) != 0;
}

bool TreeView::expand(HTREEITEM item, UINT action) {
    return SendMessageW(hwnd, TVM_EXPAND, action, itemParam(item)) != 0;
}

bool TreeView::select(HTREEITEM item) {
    return SendMessageW(hwnd, TVM_SELECTITEM, TVGN_CARET, itemParam(item)) != 0;
}

HTREEITEM TreeView::getSelection() {
    return reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

HTREEITEM TreeView::getRoot() {
    return reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

HTREEITEM TreeView::getParent(HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_PARENT, itemParam(item)));
}

HTREEITEM TreeView::getChild(HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_CHILD, itemParam(item)));
}

HTREEITEM TreeView::getNextSibling(HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_NEXT, itemParam(item)));
}

LPARAM TreeView::getItemData(HTREEITEM item) {
    TVITEMW record = {};
    record.mask = TVIF_PARAM | TVIF_HANDLE;
    record.hItem = item;
    return SendMessageW(hwnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record)) != 0
               ? record.lParam
               : 0;
}

bool TreeView::getItemText(HTREEITEM item, wchar_t* text, int capacity) {
    if (text == nullptr || capacity < 1) {
        return false;
    }
    text[0] = L'\0';
    TVITEMW record = {};
    record.mask = TVIF_TEXT | TVIF_HANDLE;
    record.hItem = item;
    record.pszText = text;
    record.cchTextMax = capacity;
    return SendMessageW(hwnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}

bool TreeView::setHasChildren(HTREEITEM item, int children) {
    TVITEMW record = {};
    record.mask = TVIF_CHILDREN | TVIF_HANDLE;
    record.hItem = item;
    record.cChildren = children;
    return SendMessageW(hwnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}

bool TreeView::ensureVisible(HTREEITEM item) {
    return SendMessageW(hwnd, TVM_ENSUREVISIBLE, 0, itemParam(item)) != 0;
}

bool TreeView::getItemRect(HTREEITEM item, RECT& rect, bool textOnly) {
    // The message takes the item in the rectangle's first bytes.
    *reinterpret_cast<HTREEITEM*>(&rect) = item;
    return SendMessageW(hwnd, TVM_GETITEMRECT, textOnly ? TRUE : FALSE,
                        reinterpret_cast<LPARAM>(&rect)) != 0;
}

} // namespace KAV
