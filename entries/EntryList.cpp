#include "entries/EntryList.h"

#include "controls/ListView.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace KAV {

namespace {

constexpr int sortArrows = HDF_SORTUP | HDF_SORTDOWN;

} // namespace

EntryList::~EntryList() {
    if (mailbox) {
        mailbox->follow(0);
    }
    if (looking) {
        KillTimer(receiver, reinterpret_cast<UINT_PTR>(this));
    }
}

bool EntryList::attach(ListView* list) {
    View* parent = list->getParent();
    if (parent == nullptr) {
        return false;
    }
    listView = list;
    receiver = parent->getHwnd();
    mailbox = std::make_shared<EntryRowMailbox>(receiver);
    parent->getHandlers().add(WM_ENTRY_ROWS, this, eventHandler(&EntryList::onEntryRows));
    list->addCallback(Key::getDispInfoCallback, this, callbackHandler(&EntryList::getDispInfo), 0);
    list->addCallback(Key::columnClickCallback, this, callbackHandler(&EntryList::columnClick), 0);
    list->addCallback(Key::findItemCallback, this, callbackHandler(&EntryList::findItem), 0);
    list->addCallback(Key::itemChangedCallback, this, callbackHandler(&EntryList::itemChanged), 0);
    list->addCallback(Key::stateRangeChangedCallback, this,
                      callbackHandler(&EntryList::stateRangeChanged), 0);
    return true;
}

void EntryList::clear() {
    // Deleting the rows also drops the list's selection and focus; an empty list has neither.
    if (shownCount != 0) {
        SendMessageW(listView->getHwnd(), LVM_DELETEALLITEMS, 0, 0);
        shownCount = 0;
    }
    const int column = table.getSortColumn();
    const bool descending = table.isDescending();
    folderView.clear();
    folders.reset();
    table.clear();
    table.sortBy(column, descending);
    refresh();
}

bool EntryList::showFolder(int node) {
    if (!folders || node < 0 || node >= folders->index.getNodeCount()) {
        return false;
    }
    folderView.show(table, folders, node, filterText);
    showNewRows();
    return true;
}

void EntryList::showAll() {
    if (folderView.isShown()) {
        folderView.clear();
        showNewRows();
    }
}

void EntryList::focusFolderRow(int node) {
    EntryTable& shown = shownTable();
    for (int position = 0; position < shown.size(); ++position) {
        if (folderAt(position) == node) {
            shown.select(-1, -1, false);
            shown.select(position, position, true);
            shown.focus(position);
            applySelection();
            return;
        }
    }
}

void EntryList::showNewRows() {
    if (shownCount != 0) {
        applying = true;
        SendMessageW(listView->getHwnd(), LVM_DELETEALLITEMS, 0, 0);
        applying = false;
        shownCount = 0;
    }
    shownInView.clear();
    refresh();
    InvalidateRect(listView->getHwnd(), nullptr, TRUE);
}

int EntryList::entryAt(int position) const {
    const EntryTable& shown = shownTable();
    if (position < 0 || position >= shown.size()) {
        return -1;
    }
    const int index = shown.entryIndex(position);
    return folderView.isShown() ? folderView.entryOf(index) : index;
}

int EntryList::folderAt(int position) const {
    const EntryTable& shown = shownTable();
    if (position < 0 || position >= shown.size() || !folders) {
        return FolderIndex::none;
    }
    const int index = shown.entryIndex(position);
    if (folderView.isShown()) {
        return folderView.folderOf(index);
    }
    return table.entry(index).folder ? folders->index.nodeOf(index) : FolderIndex::none;
}

void EntryList::sortBy(int column, bool descending) {
    clickedColumn = column;
    table.sortBy(column, descending);
    if (folderView.isShown()) {
        folderView.getTable().sortBy(column, descending);
    }
    showSortArrow();
    refresh();
}

void EntryList::setFilter(const std::wstring& folded) {
    filterText = folded;
    table.setFilter(folded);
    if (folderView.isShown()) {
        // The folder's rows are made again, from its subtree while there is a text.
        folderView.show(table, folders, folderView.getNode(), folded);
        showNewRows();
        return;
    }
    // The rows in view are redrawn when they changed; the count is sent when it changed.
    refresh();
}

void EntryList::follow(unsigned serial) {
    mailbox->follow(serial);
}

void EntryList::refresh() {
    showRows(true);
}

void EntryList::showRows(bool wholeView) {
    const EntryTable& shown = shownTable();
    const HWND list = listView->getHwnd();
    // Each count costs the list a redraw of its scroll bars, so an unchanged one is not sent. The
    // list draws the rows in view itself only when told to below.
    if (shown.size() != shownCount) {
        SendMessageW(list, LVM_SETITEMCOUNT, shown.size(),
                     LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
        shownCount = shown.size();
        SendMessageW(receiver, WM_ENTRY_COUNT, 0, 0);
    }
    lastRefresh = GetTickCount();
    applySelection();
    std::vector<int> inView = rowsInView();
    if (inView != shownInView) {
        unpaintedFrom = 0;
        shownInView = std::move(inView);
    }
    if (wholeView && unpaintedFrom >= 0) {
        // The rows that bands have drawn since the view last changed stay as they are.
        invalidateNextBand(std::numeric_limits<int>::max());
    } else if (unpaintedFrom == 0) {
        // A new count marks the rows after the old count for redrawing; the bands draw them. The
        // first band is the top row alone: a list's first paint also lays out its header and bars.
        ValidateRect(list, nullptr);
        invalidateNextBand(1);
    } else if (unpaintedFrom > 0) {
        invalidateNextBand(rowsPerPaint);
    }
}

void EntryList::invalidateNextBand(int bandRows) {
    const EntryTable& shown = shownTable();
    const HWND list = listView->getHwnd();
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)) + 1;
    // A scroll since the last band moved undrawn rows up among the drawn ones: start again.
    if (top != bandsTop) {
        unpaintedFrom = 0;
        bandsTop = top;
    }
    RECT band{};
    GetClientRect(list, &band);
    RECT first{};
    first.left = LVIR_BOUNDS;
    // The first band reaches to the list's top; a row not in the table starts nothing.
    if (unpaintedFrom > 0 && top + unpaintedFrom < shown.size() &&
        SendMessageW(list, LVM_GETITEMRECT, top + unpaintedFrom,
                     reinterpret_cast<LPARAM>(&first)) != 0) {
        band.top = std::max(band.top, first.top);
    }
    unpaintedFrom = bandRows < rows - unpaintedFrom ? unpaintedFrom + bandRows : rows;
    RECT last{};
    last.left = LVIR_BOUNDS;
    if (unpaintedFrom < rows && top + unpaintedFrom < shown.size() &&
        SendMessageW(list, LVM_GETITEMRECT, top + unpaintedFrom, reinterpret_cast<LPARAM>(&last)) !=
            0) {
        band.bottom = std::min(band.bottom, last.top);
    } else {
        unpaintedFrom = -1;
    }
    InvalidateRect(list, &band, FALSE);
}

std::vector<int> EntryList::rowsInView() const {
    const EntryTable& shown = shownTable();
    const HWND list = listView->getHwnd();
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    // The count of whole rows; one more may show in part.
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)) + 1;
    std::vector<int> inView;
    for (int position = top; position < std::min(shown.size(), top + rows); ++position) {
        inView.push_back(shown.row(position).directoryIndex);
    }
    return inView;
}

LRESULT EntryList::onEntryRows(Event&) {
    takeRows();
    return 0;
}

void CALLBACK EntryList::onLookTimer(HWND, UINT, UINT_PTR id, DWORD) {
    reinterpret_cast<EntryList*>(id)->takeRows();
}

void EntryList::takeRows() {
    // Rows not yet counted or drawn bring the window back on its own.
    const bool unshown = shownTable().size() != shownCount || unpaintedFrom >= 0;
    EntryRowMailbox::Delivery delivery = mailbox->take(unshown, rowsPerLook);
    for (EntryBatch& batch : delivery.batches) {
        table.append(batch);
    }
    if (delivery.folders) {
        folders = std::move(delivery.folders);
    }
    const bool firstRows = shownCount == 0 && shownTable().size() > 0;
    const bool countDue = shownTable().size() != shownCount &&
                          (firstRows || GetTickCount() - lastRefresh >= refreshMilliseconds);
    if (countDue || delivery.end) {
        // The last rows are drawn whole: nothing comes after them to cut their paint short.
        showRows(delivery.end.has_value());
    } else {
        if (!delivery.batches.empty()) {
            // New rows moved the others: the selection goes with its entries.
            applySelection();
        }
        if (unpaintedFrom >= 0) {
            invalidateNextBand(rowsPerPaint);
        }
    }
    // The mailbox announces the next rows itself only when this is the window's last look.
    const bool lookAgain = unshown || !delivery.empty() || unpaintedFrom >= 0;
    if (lookAgain && !looking) {
        looking = SetTimer(receiver, reinterpret_cast<UINT_PTR>(this), lookMilliseconds,
                           onLookTimer) != 0;
    } else if (!lookAgain && looking) {
        KillTimer(receiver, reinterpret_cast<UINT_PTR>(this));
        looking = false;
    }
    if (delivery.end) {
        SendMessageW(receiver, WM_ENTRY_SCAN_END, static_cast<WPARAM>(*delivery.end),
                     mailbox->followed());
    }
}

void EntryList::getDispInfo(Action& action) {
    const EntryTable& shown = shownTable();
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(action.event->lParam)->item;
    if (item.iItem < 0 || item.iItem >= shown.size()) {
        return;
    }
    if ((item.mask & LVIF_TEXT) != 0) {
        shown.cellText(item.iItem, item.iSubItem, item.pszText, item.cchTextMax);
    }
    if ((item.mask & LVIF_IMAGE) != 0 && item.iSubItem == 0) {
        item.iImage = shown.row(item.iItem).iconIndex;
    }
}

void EntryList::columnClick(Action& action) {
    const int column = reinterpret_cast<NMLISTVIEW*>(action.event->lParam)->iSubItem;
    // A second click on the same column reverses its order; any other starts ascending.
    sortBy(column, column == clickedColumn && !table.isDescending());
}

void EntryList::findItem(Action& action) {
    const EntryTable& shown = shownTable();
    const auto* find = reinterpret_cast<NMLVFINDITEMW*>(action.event->lParam);
    action.result = -1;
    if ((find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) != 0 && find->lvfi.psz != nullptr &&
        shownCount > 0) {
        const int found = shown.findPrefix(find->iStart, find->lvfi.psz);
        action.result = found < shownCount ? found : -1;
    }
}

std::wstring EntryList::selectedRowsText() const {
    const EntryTable& rows = shownTable();
    const HWND list = listView->getHwnd();
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    std::vector<int> order(count);
    SendMessageW(list, LVM_GETCOLUMNORDERARRAY, count, reinterpret_cast<LPARAM>(order.data()));
    std::vector<int> shown;
    for (int column : order) {
        if (SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0) > 0) {
            shown.push_back(column);
        }
    }
    constexpr int cellCapacity = 1024;
    wchar_t cell[cellCapacity];
    std::wstring text;
    const auto addCell = [&](int column, const wchar_t* cellText) {
        text += column == shown.front() ? L"" : L"\t";
        text += cellText;
    };
    for (int column : shown) {
        LVCOLUMNW title{};
        title.mask = LVCF_TEXT;
        title.pszText = cell;
        title.cchTextMax = cellCapacity;
        cell[0] = L'\0';
        SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&title));
        addCell(column, cell);
    }
    text += L"\r\n";
    for (int position = 0; position < shownCount; ++position) {
        if (!rows.isSelected(position)) {
            continue;
        }
        for (int column : shown) {
            // A name may be longer than any cell buffer: it is copied whole.
            if (column == EntryTable::nameColumn) {
                addCell(column, rows.row(position).name.c_str());
                continue;
            }
            rows.cellText(position, column, cell, cellCapacity);
            addCell(column, cell);
        }
        text += L"\r\n";
    }
    return text;
}

void EntryList::itemChanged(Action& action) {
    const auto* change = reinterpret_cast<NMLISTVIEW*>(action.event->lParam);
    if (applying || (change->uChanged & LVIF_STATE) == 0) {
        return;
    }
    const UINT changed = change->uNewState ^ change->uOldState;
    if ((changed & LVIS_SELECTED) != 0) {
        shownTable().select(change->iItem, change->iItem, (change->uNewState & LVIS_SELECTED) != 0);
    }
    if ((change->uNewState & LVIS_FOCUSED) != 0 && change->iItem >= 0) {
        shownTable().focus(change->iItem);
    } else if ((changed & LVIS_FOCUSED) != 0 && shownTable().isFocused(change->iItem)) {
        shownTable().focus(-1);
    }
}

void EntryList::stateRangeChanged(Action& action) {
    const auto* change = reinterpret_cast<NMLVODSTATECHANGE*>(action.event->lParam);
    if (!applying && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0) {
        shownTable().select(change->iFrom, change->iTo, (change->uNewState & LVIS_SELECTED) != 0);
    }
}

void EntryList::applySelection() {
    const EntryTable& shown = shownTable();
    const int focused = shown.focusedPosition();
    if (shown.getSelectedCount() == 0 && focused < 0) {
        return;
    }
    const HWND list = listView->getHwnd();
    applying = true;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, -1, reinterpret_cast<LPARAM>(&state));
    // Mostly selected: all at once, then the few that are not.
    const bool mostly = shown.getSelectedCount() > shown.size() / 2;
    if (mostly) {
        state.state = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, -1, reinterpret_cast<LPARAM>(&state));
    }
    state.state = mostly ? 0 : LVIS_SELECTED;
    for (int position = 0; position < shownCount; ++position) {
        if (shown.isSelected(position) != mostly) {
            SendMessageW(list, LVM_SETITEMSTATE, position, reinterpret_cast<LPARAM>(&state));
        }
    }
    if (focused >= 0 && focused < shownCount) {
        state.state = state.stateMask = LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, focused, reinterpret_cast<LPARAM>(&state));
        SendMessageW(list, LVM_SETSELECTIONMARK, 0, focused);
        SendMessageW(list, LVM_ENSUREVISIBLE, focused, FALSE);
    }
    applying = false;
}

void EntryList::showSortArrow() {
    const HWND header =
        reinterpret_cast<HWND>(SendMessageW(listView->getHwnd(), LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < count; ++column) {
        HDITEMW item = {};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        const int shown = item.fmt;
        item.fmt &= ~sortArrows;
        if (column == clickedColumn) {
            item.fmt |= shownTable().isDescending() ? HDF_SORTDOWN : HDF_SORTUP;
        }
        // Each change redraws the header, which every open would pay for nothing.
        if (item.fmt != shown) {
            SendMessageW(header, HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&item));
        }
    }
}

} // namespace KAV
