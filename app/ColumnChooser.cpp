/*
 * Keeps the list view's columns, the user's choice of hidden ones and the profile in step. The
 * list view holds the current widths and order; the class itself remembers only which columns are
 * hidden and the widths to give back. Call addColumns first, as widths can be set only on columns
 * that exist, then restore, which sizes the two vectors that the other methods index. ColumnLayout
 * carries the values to and from the profile.
 */
#include "app/ColumnChooser.h"

#include "app/ColumnLayout.h"
#include "app/Dpi.h"
#include "app/Resources.h"
#include "controls/ListView.h"
#include "entries/EntryList.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace KAV {

namespace {

const ListViewColumn entryColumns[] = {
    {L"Filename", LVCFMT_LEFT, 400},     {L"Enc", LVCFMT_CENTER, 50},
    {L"LastModified", LVCFMT_LEFT, 150}, {L"Type", LVCFMT_LEFT, 120},
    {L"Size", LVCFMT_RIGHT, 90},         {L"Packed", LVCFMT_RIGHT, 90},
    {L"Method", LVCFMT_LEFT, 80},        {L"Ratio", LVCFMT_RIGHT, 50},
    {L"CRC", LVCFMT_LEFT, 76},
};
constexpr int columnCount = sizeof entryColumns / sizeof entryColumns[0];
// Which columns a first start hides.
constexpr int hiddenAtFirst[columnCount] = {0, 0, 0, 0, 0, 0, 0, 0, 1};

} // namespace

void ColumnChooser::addColumns() {
    listView.setColumns(entryColumns, EntryTable::columnCount);
}

void ColumnChooser::restore(Profile& profile, int clientWidth, int dpi) {
    ColumnLayout layout;
    // Widths with order, sort and hidden columns are loaded apart, so one damaged value does not
    // lose the others.
    if (layout.loadColumns(profile, columnCount)) {
        layout.apply(listView.getHwnd(), dpi);
    } else {
        fit(clientWidth, dpi);
    }
    if (layout.loadSort(profile, columnCount)) {
        entryList.sortBy(layout.sortColumn, layout.descending);
    }
    // Every column starts as shown at its full width. That lets showColumn below see a change and
    // record the width before it sets it to zero.
    hidden.assign(columnCount, false);
    hiddenWidths.assign(columnCount, 0);
    if (!layout.loadHidden(profile, columnCount)) {
        layout.hidden.assign(std::begin(hiddenAtFirst), std::end(hiddenAtFirst));
    }
    for (int column = 0; column < columnCount; ++column) {
        if (layout.hidden[column] != 0) {
            showColumn(column, false);
        }
    }
}

void ColumnChooser::fit(int clientWidth, int dpi) {
    // The list's own edges and a vertical scroll bar take their part of the window's width.
    const int available =
        clientWidth - 4 * GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXVSCROLL);
    int total = 0;
    for (int column = 0; column < columnCount; ++column) {
        // Only the columns of a first start count: their default widths add up to 1030.
        total += hiddenAtFirst[column] != 0 ? 0 : entryColumns[column].width;
    }
    const int scaledTotal = MulDiv(total, dpi, baseDpi);
    const int target = std::min(scaledTotal, std::max(available, 0));
    for (int column = 0; column < columnCount; ++column) {
        // At 96 DPI with 515 pixels available, the target is 515, so Filename gets 200. The CRC
        // column is scaled alike, to 38, though it is not in the total: restore may hide it next,
        // and this is the width it gets back.
        SendMessageW(listView.getHwnd(), LVM_SETCOLUMNWIDTH, column,
                     MulDiv(entryColumns[column].width, target, total));
    }
}

void ColumnChooser::save(Profile& profile, int dpi) const {
    ColumnLayout layout;
    layout.read(listView.getHwnd(), columnCount, dpi);
    layout.hidden.assign(columnCount, 0);
    for (int column = 0; column < columnCount; ++column) {
        if (hidden[column]) {
            // The list reports 0 for a hidden column, so the remembered width is stored instead;
            // otherwise the column would come back with no width after a restart.
            layout.widths[column] = MulDiv(hiddenWidths[column], baseDpi, dpi);
            layout.hidden[column] = 1;
        }
    }
    layout.sortColumn = entryList.getTable().getSortColumn();
    layout.descending = entryList.getTable().isDescending();
    layout.save(profile);
}

void ColumnChooser::rescale(int oldDpi, int newDpi) {
    const HWND list = listView.getHwnd();
    for (int column = 0; column < columnCount; ++column) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        // A hidden column stays at 0 here, and its remembered width is scaled below: from 96 to
        // 144 DPI, 100 becomes 150.
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, MulDiv(width, newDpi, oldDpi));
        hiddenWidths[column] = MulDiv(hiddenWidths[column], newDpi, oldDpi);
    }
}

HMENU ColumnChooser::makeMenu() const {
    HMENU menu = CreatePopupMenu();
    for (int column = 0; column < columnCount; ++column) {
        const UINT state = (isColumnShown(column) ? MF_CHECKED : MF_UNCHECKED) |
                           (column == 0 ? MF_GRAYED : MF_ENABLED);
        // Each title's first letter is its mnemonic; no two columns share one.
        const std::wstring title = std::wstring(L"&") + entryColumns[column].text;
        AppendMenuW(menu, MF_STRING | state, IDM_COLUMN_FIRST + column, title.c_str());
    }
    return menu;
}

bool ColumnChooser::choose(UINT command) {
    if (command < IDM_COLUMN_FIRST || command >= IDM_COLUMN_FIRST + columnCount) {
        return false;
    }
    const int column = static_cast<int>(command) - IDM_COLUMN_FIRST;
    showColumn(column, !isColumnShown(column));
    return true;
}

void ColumnChooser::showColumn(int column, bool shown) {
    // The test for an unchanged state matters: hiding a column twice would record its width as 0
    // and lose the real one.
    if (column <= 0 || column >= columnCount || shown == isColumnShown(column)) {
        return;
    }
    const HWND list = listView.getHwnd();
    if (shown) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, hiddenWidths[column]);
    } else {
        hiddenWidths[column] = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, 0);
    }
    hidden[column] = !shown;
}

} // namespace KAV
