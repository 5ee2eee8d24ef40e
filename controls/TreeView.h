// The common-controls tree view: class defaults at creation, the names of its notifications, and
// one message per operation on its items.
#pragma once

#include "controls/Primitive.h"

#include <commctrl.h>

namespace KAV {

class TreeView : public Primitive {
public:
    static const CallbackTableRow callbackTable[];
    static const int callbackTableCount;

    TreeView() = default;

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    const CallbackTableRow* getCallbackTable(int& count) override;

    // Inserts an item under `parent` (TVI_ROOT) after `after` (TVI_LAST, TVI_FIRST, TVI_SORT or a
    // sibling). `children` is 1 when the item shows "+" before any child is added, 0 when it has
    // none, or I_CHILDRENCALLBACK to ask TVN_GETDISPINFOW. Answers the item, or null.
    HTREEITEM insertItem(const wchar_t* text, HTREEITEM parent, HTREEITEM after, LPARAM data,
                         int children);
    bool deleteItem(HTREEITEM item);
    bool deleteAllItems();
    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
    bool expand(HTREEITEM item, UINT action);
    bool select(HTREEITEM item);
    HTREEITEM getSelection();
    HTREEITEM getRoot();
    HTREEITEM getParent(HTREEITEM item);
    HTREEITEM getChild(HTREEITEM item);
    HTREEITEM getNextSibling(HTREEITEM item);
    LPARAM getItemData(HTREEITEM item);
    // Copies the item's text, cut to `capacity` characters with its terminator; false when
    // there is no such item.
    bool getItemText(HTREEITEM item, wchar_t* text, int capacity);
    // Whether the item shows "+": 1, 0 or I_CHILDRENCALLBACK, as at insertion.
    bool setHasChildren(HTREEITEM item, int children);
    bool ensureVisible(HTREEITEM item);
    // The item's rectangle in client coordinates, of its text alone when `textOnly`.
    bool getItemRect(HTREEITEM item, RECT& rect, bool textOnly);
};

} // namespace KAV
