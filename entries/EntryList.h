// Serves an owner-data list view from an EntryTable: takes the rows a scan leaves in its mailbox,
// answers the list's requests for cells and icons, and sorts by a clicked column. The list shows
// every entry, or one folder's rows once the scan has handed its folders over.
#pragma once

#include "foundation/Object.h"
#include "window/Event.h"
#include "entries/EntryRowMailbox.h"
#include "entries/EntryTable.h"
#include "entries/FolderView.h"

#include <commctrl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace KAV {

class ListView;

class EntryList : public Object {
public:
    // The "style" of the list this class serves: LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA |
    // LVS_SHAREIMAGELISTS | LVS_NOLABELWRAP. The list asks for every cell instead of storing it.
    static constexpr int listStyle =
        LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_SHAREIMAGELISTS | LVS_NOLABELWRAP;
    // The list is told its new row count at most this often while rows arrive, besides the first
    // rows and the scan's end: each count costs the list a redraw of its scroll bars.
    static constexpr DWORD refreshMilliseconds = 250;
    // How often the window looks in the mailbox while rows keep coming. A timer's message waits
    // behind input and paint, so the window answers both between any two looks.
    static constexpr UINT lookMilliseconds = 10;
    // The most rows one look takes in, some 20 ms of merging them in: the window gets to its
    // input and paint again soon even when a scan is far ahead of it.
    static constexpr std::size_t rowsPerLook = 65536;
    // While rows arrive, changed rows in view are redrawn this many at a time, one band a look:
    // a themed list's first paint costs some 2.5 ms a row under Wine, too long to draw at once.
    static constexpr int rowsPerPaint = 8;

    EntryList() = default;
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;
    ~EntryList() override;

    // Serves `list`, made with listStyle: makes the mailbox, which announces rows to the list's
    // parent, registers for WM_ENTRY_ROWS there and for the list's "getDispInfoCallback" and
    // "columnClickCallback". False when the list has no parent. Must outlive the parent's
    // window, which keeps the registrations.
    bool attach(ListView* list);
    // No rows, nothing selected, every entry shown; the order and its header arrow stay for the
    // next rows.
    void clear();
    // Shows only the rows whose names hold the folded text (see foldName); empty shows all. In a
    // folder, the entries of its whole subtree whose names below it hold the text.
    void setFilter(const std::wstring& folded);
    // Shows the folder's rows (see FolderView); false, changing nothing, before the scan's folders
    // are in or for a node they do not hold.
    bool showFolder(int node);
    // Shows every entry again, with the selection they had.
    void showAll();
    // Selects the row of the folder alone and gives it the focus, in view; nothing when no row
    // stands for it.
    void focusFolderRow(int node);
    // Orders the rows by the column, in the direction given, and marks its header.
    void sortBy(int column, bool descending);
    // Takes rows only from the scan with this serial number from now on; rows waiting from any
    // other are freed. Once that scan's last rows are in, sends WM_ENTRY_SCAN_END to the list's
    // parent with the ZipFileParser::ScanEnd value and the serial number.
    void follow(unsigned serial);
    // Tells the list how many rows there are; redraws the rows in view at once if they changed.
    void refresh();

    // The selected rows, top to bottom, as lines of tab-separated cells under a line of the
    // column titles: the columns shown, in the order shown. Lines end with CR LF.
    std::wstring selectedRowsText() const;

    // Where scans leave their rows; null before attach.
    const std::shared_ptr<EntryRowMailbox>& getMailbox() const { return mailbox; }
    // Every entry of the archive, shown or not.
    const EntryTable& getTable() const { return table; }
    // The rows the list shows: every entry's, or the shown folder's.
    const EntryTable& getShownTable() const { return shownTable(); }
    const FolderView& getFolderView() const { return folderView; }
    // The archive's folders, once its scan has ended; null before.
    const std::shared_ptr<const ScanFolders>& getFolders() const { return folders; }
    // The entry of the whole table that the shown row at `position` stands for; -1 for a folder
    // that only names imply or a position outside the rows.
    int entryAt(int position) const;
    // The folder that the shown row at `position` stands for: a folder row's in a folder, the
    // folder of a folder entry's row among every entry; FolderIndex::none for a file, or before
    // the scan's folders are in.
    int folderAt(int position) const;
    // True while changed rows in view wait to be drawn, a band at a time.
    bool isDrawingRows() const { return unpaintedFrom >= 0; }

private:
    LRESULT onEntryRows(Event& event);
    static void CALLBACK onLookTimer(HWND window, UINT message, UINT_PTR id, DWORD time);
    // Moves what waits in the mailbox into the table, tells the list when it is time, and keeps
    // the look timer running exactly as long as rows may still come or wait to be shown.
    void takeRows();
    // Tells the list how many rows there are; when the rows in view changed, redraws them a band
    // at a time from the next look on, or all that are left at once with `wholeView`.
    void showRows(bool wholeView);
    // Marks the next `bandRows` rows in view, or as many as are left, for the list's next paint;
    // the last band reaches to the bottom of the list, below its last row.
    void invalidateNextBand(int bandRows);
    // The rows in the list's view, by their index in the table's rows.
    std::vector<int> rowsInView() const;
    void getDispInfo(Action& action);
    void columnClick(Action& action);
    // Typing in the list: the next name that begins with the typed letters.
    void findItem(Action& action);
    // Keep the table's selection and focus as the list changes them.
    void itemChanged(Action& action);
    void stateRangeChanged(Action& action);
    // Shows the table's selection and focus at the entries' current positions, as far as the
    // list's row count reaches, and keeps the focused row in view.
    void applySelection();
    // Marks the clicked column's header with the order's arrow and clears the others.
    void showSortArrow();
    EntryTable& shownTable() { return folderView.isShown() ? folderView.getTable() : table; }
    const EntryTable& shownTable() const {
        return folderView.isShown() ? folderView.getTable() : table;
    }
    // The list starts over with the shown table's rows: its scroll, selection and focus go.
    void showNewRows();

    ListView* listView = nullptr;
    HWND receiver = nullptr;
    std::shared_ptr<EntryRowMailbox> mailbox;
    EntryTable table;
    std::shared_ptr<const ScanFolders> folders;
    FolderView folderView;
    std::wstring filterText;
    // The row count the list was last told, when, and the rows it then had in view.
    int shownCount = 0;
    DWORD lastRefresh = 0;
    std::vector<int> shownInView;
    // The place in view, from the top, of the first row still to be redrawn, or -1.
    int unpaintedFrom = -1;
    // The list's top row when the bands drew last.
    int bandsTop = 0;
    bool looking = false;
    // True while applySelection changes the list, whose notifications then say nothing new.
    bool applying = false;
    // The column whose header shows the order's arrow, or -1 before any sort.
    int clickedColumn = -1;
};

} // namespace KAV
