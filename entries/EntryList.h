// Serves an owner-data list view from an EntryTable: takes the rows a scan sends to the list's
// parent, answers the list's requests for cells and icons, and sorts by a clicked column.
#pragma once

#include "foundation/Object.h"
#include "window/Event.h"
#include "entries/EntryTable.h"

#include <commctrl.h>

namespace KAV {

class ListView;

class EntryList : public Object {
public:
    // The "style" of the list this class serves: LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA |
    // LVS_SHAREIMAGELISTS | LVS_NOLABELWRAP. The list asks for every cell instead of storing it.
    static constexpr int listStyle =
        LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_SHAREIMAGELISTS | LVS_NOLABELWRAP;

    EntryList() = default;
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    // Serves `list`, made with listStyle: registers for WM_ENTRY_ROWS with the list's parent and
    // for the list's "getDispInfoCallback" and "columnClickCallback". False when the list has no
    // parent. Must outlive the parent's window, which keeps the registrations.
    bool attach(ListView* list);
    // No rows, ordered by name, without a sort arrow.
    void clear();
    // Takes rows only from this scan thread from now on; 0, the start value, takes any.
    void setScanThread(DWORD threadId) { scanThread = threadId; }
    // Tells the list how many rows there are and redraws it.
    void refresh();

    const EntryTable& getTable() const { return table; }

private:
    LRESULT onEntryRows(Event& event);
    void getDispInfo(Action& action);
    void columnClick(Action& action);
    // Marks the clicked column's header with the order's arrow and clears the others.
    void showSortArrow();

    ListView* listView = nullptr;
    EntryTable table;
    DWORD scanThread = 0;
    // The column last clicked since the last clear, or -1.
    int clickedColumn = -1;
};

} // namespace KAV
