#include "entries/EntryList.h"

#include "controls/ListView.h"

namespace KAV {

namespace {

constexpr int sortArrows = HDF_SORTUP | HDF_SORTDOWN;

} // namespace

bool EntryList::attach(ListView* list) {
    View* parent = list->getParent();
    if (parent == nullptr) {
        return false;
    }
    listView = list;
    parent->getHandlers().add(WM_ENTRY_ROWS, this, eventHandler(&EntryList::onEntryRows));
    list->addCallback(Key::getDispInfoCallback, this, callbackHandler(&EntryList::getDispInfo), 0);
    list->addCallback(Key::columnClickCallback, this, callbackHandler(&EntryList::columnClick), 0);
    return true;
}

void EntryList::clear() {
    table.clear();
    clickedColumn = -1;
    showSortArrow();
    refresh();
}

void EntryList::refresh() {
    const HWND list = listView->getHwnd();
    SendMessageW(list, LVM_SETITEMCOUNT, table.size(), LVSICF_NOSCROLL);
    InvalidateRect(list, nullptr, FALSE);
}

LRESULT EntryList::onEntryRows(Event& event) {
    const DWORD sender = static_cast<DWORD>(event.wParam);
    if (scanThread != 0 && sender != scanThread) {
        return 0;
    }
    // The rows are ours once moved; the reply lets the scan go on while they are merged in.
    EntryBatch rows;
    rows.swap(*reinterpret_cast<EntryBatch*>(event.lParam));
    ReplyMessage(0);
    table.append(rows);
    refresh();
    return 0;
}

void EntryList::getDispInfo(Action& action) {
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(action.event->lParam)->item;
    if (item.iItem < 0 || item.iItem >= table.size()) {
        return;
    }
    if ((item.mask & LVIF_TEXT) != 0) {
        table.cellText(item.iItem, item.iSubItem, item.pszText, item.cchTextMax);
    }
    if ((item.mask & LVIF_IMAGE) != 0 && item.iSubItem == 0) {
        item.iImage = table.row(item.iItem).iconIndex;
    }
}

void EntryList::columnClick(Action& action) {
    const int column = reinterpret_cast<NMLISTVIEW*>(action.event->lParam)->iSubItem;
    // A second click on the same column reverses its order; any other starts ascending.
    const bool descending = column == clickedColumn && !table.isDescending();
    clickedColumn = column;
    table.sortBy(column, descending);
    showSortArrow();
    refresh();
}

void EntryList::showSortArrow() {
    const HWND header =
        reinterpret_cast<HWND>(SendMessageW(listView->getHwnd(), LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < count; ++column) {
        HDITEMW item = {};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~sortArrows;
        if (column == clickedColumn) {
            item.fmt |= table.isDescending() ? HDF_SORTDOWN : HDF_SORTUP;
        }
        SendMessageW(header, HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&item));
    }
}

} // namespace KAV
