#include "app/ColumnChooser.h"

#include "app/ColumnLayout.h"
#include "app/ColumnNeeds.h"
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
// The columns of numbers, which grow to their widest value once a scan has ended.
constexpr int numberColumns[] = {EntryTable::sizeColumn, EntryTable::packedColumn,
                                 EntryTable::ratioColumn, EntryTable::crcColumn};

bool isNumberColumn(int column) {
    return std::find(std::begin(numberColumns), std::end(numberColumns), column) !=
           std::end(numberColumns);
}

// The part of the window's client width the columns have: the list's own edges and a vertical
// scroll bar take the rest.
int availableWidth(int clientWidth) {
    return std::max(clientWidth - 4 * GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXVSCROLL),
                    0);
}

} // namespace

void ColumnChooser::addColumns() {
    listView.setColumns(entryColumns, EntryTable::columnCount);
}

void ColumnChooser::restore(Profile& profile, int clientWidth, int dpi) {
    ColumnLayout layout;
    const bool kept = layout.loadColumns(profile, columnCount);
    if (kept) {
        layout.apply(listView.getHwnd(), dpi);
    }
    if (layout.loadSort(profile, columnCount)) {
        entryList.sortBy(layout.sortColumn, layout.descending);
    }
    hidden.assign(columnCount, false);
    hiddenWidths.assign(columnCount, 0);
    givenWidths.assign(columnCount, 0);
    userSized.assign(columnCount, false);
    for (int column = 0; column < columnCount; ++column) {
        givenWidths[column] = widthOf(column);
    }
    if (!layout.loadHidden(profile, columnCount)) {
        layout.hidden.assign(std::begin(hiddenAtFirst), std::end(hiddenAtFirst));
    }
    for (int column = 0; column < columnCount; ++column) {
        if (layout.hidden[column] != 0) {
            showColumn(column, false);
        }
    }
    if (!kept || shownWidth() > availableWidth(clientWidth)) {
        fit(clientWidth, dpi);
    } else if (layout.loadUserSized(profile, columnCount)) {
        userSized.assign(layout.userSized.begin(), layout.userSized.end());
    }
}

int ColumnChooser::widthOf(int column) const {
    return static_cast<int>(SendMessageW(listView.getHwnd(), LVM_GETCOLUMNWIDTH, column, 0));
}

void ColumnChooser::give(int column, int width) {
    SendMessageW(listView.getHwnd(), LVM_SETCOLUMNWIDTH, column, width);
    givenWidths[column] = widthOf(column);
}

bool ColumnChooser::isUserSized(int column) const {
    return userSized[column] || (!hidden[column] && widthOf(column) != givenWidths[column]);
}

int ColumnChooser::shownWidth() const {
    int total = 0;
    for (int column = 0; column < columnCount; ++column) {
        total += hidden[column] ? 0 : widthOf(column);
    }
    return total;
}

void ColumnChooser::fit(int clientWidth, int dpi) {
    const ColumnNeeds needs(listView.getHwnd(), dpi);
    const EntryTable& table = entryList.getTable();
    std::vector<int> widths(columnCount, 0);
    int numbers = 0;
    int texts = 0;
    for (int column = 1; column < columnCount; ++column) {
        widths[column] = needs.need(column, table);
        if (hidden[column]) {
            hiddenWidths[column] = widths[column];
            widths[column] = 0;
        }
        (isNumberColumn(column) ? numbers : texts) += widths[column];
    }
    const int available = availableWidth(clientWidth);
    const int shortestName = std::min(needs.headerNeed(EntryTable::nameColumn), available);
    widths[0] = std::max(available - numbers - texts, shortestName);
    // Too narrow even with the name at its shortest: the text columns share what is left, and
    // the numbers, never cut, may make the list scroll.
    const int textRoom = std::max(available - widths[0] - numbers, 0);
    if (texts > textRoom) {
        for (int column = 1; column < columnCount; ++column) {
            if (!isNumberColumn(column)) {
                widths[column] = MulDiv(widths[column], textRoom, texts);
            }
        }
    }
    for (int column = 0; column < columnCount; ++column) {
        give(column, widths[column]);
        userSized[column] = false;
    }
}

void ColumnChooser::growToValues(int clientWidth, int dpi) {
    const ColumnNeeds needs(listView.getHwnd(), dpi);
    for (int column : numberColumns) {
        const int need = needs.need(column, entryList.getTable());
        if (!hidden[column] && !isUserSized(column) && need > widthOf(column)) {
            give(column, need);
        }
    }
    const int excess = shownWidth() - availableWidth(clientWidth);
    const int name = widthOf(EntryTable::nameColumn);
    const int shortestName = needs.headerNeed(EntryTable::nameColumn);
    if (excess > 0 && !isUserSized(EntryTable::nameColumn) && name > shortestName) {
        give(EntryTable::nameColumn, std::max(name - excess, shortestName));
    }
}

void ColumnChooser::save(Profile& profile, int dpi) const {
    ColumnLayout layout;
    layout.read(listView.getHwnd(), columnCount, dpi);
    layout.hidden.assign(columnCount, 0);
    layout.userSized.assign(columnCount, 0);
    for (int column = 0; column < columnCount; ++column) {
        if (hidden[column]) {
            layout.widths[column] = MulDiv(hiddenWidths[column], baseDpi, dpi);
            layout.hidden[column] = 1;
        }
        layout.userSized[column] = isUserSized(column) ? 1 : 0;
    }
    layout.sortColumn = entryList.getTable().getSortColumn();
    layout.descending = entryList.getTable().isDescending();
    layout.save(profile);
}

void ColumnChooser::rescale(int oldDpi, int newDpi, int clientWidth) {
    for (int column = 0; column < columnCount; ++column) {
        const bool sized = isUserSized(column);
        give(column, MulDiv(widthOf(column), newDpi, oldDpi));
        userSized[column] = sized;
        hiddenWidths[column] = MulDiv(hiddenWidths[column], newDpi, oldDpi);
    }
    if (shownWidth() > availableWidth(clientWidth)) {
        fit(clientWidth, newDpi);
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
    if (column <= 0 || column >= columnCount || shown == isColumnShown(column)) {
        return;
    }
    if (shown) {
        hidden[column] = false;
        give(column, hiddenWidths[column]);
    } else {
        userSized[column] = isUserSized(column);
        hiddenWidths[column] = widthOf(column);
        give(column, 0);
        hidden[column] = true;
    }
}

} // namespace KAV
