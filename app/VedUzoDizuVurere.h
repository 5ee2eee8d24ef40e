// The viewer's main window: the filter box, the folder pane and the entry list beside it with a
// splitter between, and the status bar, laid out and scaled with the window's DPI; one scan per
// opened archive; the menu commands, shortcuts, drops and the worker's messages, routed to the
// parts that carry them out.
#pragma once

#include "app/ArchiveProperties.h"
#include "app/ArchiveStatusBar.h"
#include "app/ColumnChooser.h"
#include "app/Dpi.h"
#include "app/EntryCommands.h"
#include "app/FilterBox.h"
#include "app/FolderPane.h"
#include "app/NewestScan.h"
#include "app/PaneSettings.h"
#include "app/ProgramName.h"
#include "app/RecentArchives.h"
#include "app/WindowPlacement.h"
#include "controls/ListView.h"
#include "dialogs/FileDialog.h"
#include "dialogs/FileVersionDialog.h"
#include "dialogs/TextPopup.h"
#include "entries/EntryList.h"
#include "entries/SystemImageList.h"
#include "frame/ApplicationView.h"
#include "services/CDropTarget.h"
#include "window/LayoutManager.h"
#include "window/Splitter.h"

#include <memory>
#include <string>
#include <vector>

namespace KAV {

class KavZipFileParser;

class VedUzoDizuVurere : public ApplicationView {
public:
    static constexpr const wchar_t* programName = KAV::programName;

    VedUzoDizuVurere(Application* application, const wchar_t* name, Args& args);
    // Ends a running job and stops a running scan before the list they use goes.
    ~VedUzoDizuVurere() override;

    // Loads the archive, shows its path, stops the scan before and starts the archive's own; a
    // file that cannot be opened is reported in a message box, with the list emptied. The title
    // names the archive by its path, or by `nameInTitle` when given (an archive inside another,
    // which the recent archives do not keep).
    void openFile(const wchar_t* fileName, const wchar_t* nameInTitle = nullptr);
    // The shell's "Extract here" and "Extract to": every entry of the archive into `target`,
    // with the window never shown. Answers the exit status when nothing can run (1 for an
    // archive that cannot be read), else -1: the run's end ends the message loop with it.
    int extractForShell(const std::wstring& archive, const std::wstring& target);

    void onFileOpen(Action& action);
    void onExit(Action& action);
    void onVersion(Action& action);
    // Opens a recent archive, or says it is gone and takes it off the list.
    void onRecent(Action& action);
    // Narrows the rows to the names that hold the filter box's text.
    void onFilterChange(Action& action);
    // Ctrl+F: the filter box gets the focus, its text selected.
    void onFilterFocus(Action& action);
    LRESULT onEntryCount(Event& event);
    // Shows the archive's properties.
    void onProperties(Action& action);
    // Opens the shown archive again.
    void onReload(Action& action);
    // Extracts the chosen entries into the folder the Extract dialog names, on a worker thread.
    void onExtract(Action& action);
    // Extracts the focused file row alone into this run's temporary folder, then opens it with
    // the program the shell associates with its type; a double-click or Enter. On a folder row,
    // shows that folder.
    void onOpenEntry(Action& action);
    // Extracts the focused file row and opens it as an archive in a new window.
    void onOpenEntryAsArchive(Action& action);
    // The pane's selection: every entry, or a folder's rows.
    void onFolderSelected(Action& action);
    // Backspace in the list, Alt+Up, View > Up one level: the folder above, up to the archive's
    // root.
    void onUpOneLevel(Action& action);
    void onListKeyDown(Action& action);
    // View > Folder pane: shows or hides the pane.
    void onFolderPaneShown(Action& action);
    // F6 and Shift+F6: the focus to the next or previous of the pane, the filter box and the
    // list.
    void onNextPane(Action& action);
    // Drags the selected rows out as files: a file row as its last name part, a folder row as
    // its tree, extracted when the drop target first asks for them.
    void onBeginDrag(Action& action);
    // Tests every entry on a worker thread and shows the summary, with the failures by name.
    void onTest(Action& action);
    // The worker's questions and its end.
    LRESULT onJobPassword(Event& event);
    LRESULT onJobExistingFile(Event& event);
    LRESULT onJobDone(Event& event);
    // Puts the selected rows on the clipboard as text; in an edit box, its selected text.
    void onCopy(Action& action);
    // Selects every row; in an edit box, all of its text.
    void onSelectAll(Action& action);
    LRESULT onSize(Event& event) override;
    LRESULT onClose(Event& event);
    LRESULT onDestroy(Event& event) override;
    LRESULT onDropFiles(Event& event);
    LRESULT onShellDropFiles(Event& event);
    LRESULT onScanEnd(Event& event);
    LRESULT onGetMinMaxInfo(Event& event);
    // Takes the suggested rectangle and scales the columns, the filter box and the status bar.
    LRESULT onDpiChanged(Event& event);
    // The header's menu of columns to show or hide, or the rows' menu.
    LRESULT onContextMenu(Event& event);
    // The menu a right click on the rows shows: the rows' commands, Open and Extract grey until
    // the program can take entries out. The caller destroys the menu.
    HMENU makeRowMenu() const;

    // Stores the window's placement and maximised state and the list's columns and sort.
    void savePlacement();
    // The show command for the first showing: maximised when the window was left so and the
    // program was started to show normally.
    int startShowCommand(int requested) { return placement.startShowCommand(requested); }

    ListView& getListView() { return listView; }
    FolderPane& getFolderPane() { return folderPane; }
    Splitter& getSplitter() { return splitter; }
    bool isFolderPaneShown() const { return paneSettings.shown; }
    ColumnChooser& getColumnChooser() { return columnChooser; }
    Text& getFilterBox() { return filterBox; }
    FileDialog& getFileDialog() { return fileDialog; }
    TextPopup& getPropertiesPopup() { return propertiesPopup; }
    StatusBar& getArchiveStatusBar() { return statusBar; }
    const EntryList& getEntryList() const { return entryList; }
    DWORD getScanThreadId() const { return scan.getThreadId(); }
    unsigned getScanSerial() const { return scan.getSerial(); }
    IDropTarget* getDropTarget() { return &dropTarget; }
    const ExtractionJob* getJob() const { return entryCommands.getJob(); }

protected:
    // The window's dots per inch: GetDpiForWindow's at the start where the system has it (else
    // 96), then what each WM_DPICHANGED says.
    int dpi() const { return windowDpi; }
    // The scanner for the next archive; throws InvalidHandleException when its thread cannot
    // be made.
    virtual KavZipFileParser* makeScanner();

private:
    void createList();
    void addCommands();
    // A scanner with the archive loaded; null, with the text that says why and any advice, when
    // it cannot be made or the archive cannot be loaded.
    KavZipFileParser* loadScanner(const wchar_t* fileName, std::wstring& failure,
                                  const wchar_t*& advice);
    // `advice`, when given, follows the word on a paragraph of its own.
    void showOpenFailure(const wchar_t* fileName, const wchar_t* word,
                         const wchar_t* advice = nullptr);
    // Opens the first path of a dropped file list; folders are ignored, and a path longer than
    // a path buffer is refused, never cut.
    void openDropped(HDROP drop);
    // The summary part: "N of M shown" while a filter is set, then the scan's summary once it
    // has ended.
    void showCounts();
    // The recent archives in the File menu, numbered from 1, above Exit.
    void showRecent();
    // The width the list's columns have: the client area's, less the pane's when it is shown.
    int listWidth() const;
    // Places the filter box at the top, the status bar at the bottom, and between them the pane,
    // splitter and list, or the list alone.
    void layoutChildren();
    void showPane(bool shown);
    // The path the status bar shows: the archive's, followed by the shown folder's.
    std::wstring shownLocation() const;

    FilterBox filterBox;
    FolderPane folderPane;
    ListView listView;
    Splitter splitter;
    // Places the splitter, which places the pane and the list.
    DefaultLayout paneLayout;
    PaneSettings paneSettings;
    SystemImageList imageList;
    ArchiveStatusBar statusBar;
    FileDialog fileDialog;
    FileVersionDialog versionDialog;
    CDropTarget dropTarget;
    EntryList entryList;
    int windowDpi = baseDpi;
    RecentArchives recent;
    TextPopup propertiesPopup;
    // The shown archive's facts, written by its scan when it ends, and how it ended.
    std::shared_ptr<ArchiveFacts> facts = std::make_shared<ArchiveFacts>();
    ScanState scanState = ScanState::running;
    // The summary of the shown archive's ended scan; empty while it runs.
    std::wstring endSummary;
    WindowPlacement placement{hwnd, profile};
    ColumnChooser columnChooser{listView, entryList};
    // The shown archive's full path, which the status bar shows shortened.
    std::wstring shownPath;
    // The files the shown archive is read from: its path, or a split set's parts.
    std::vector<std::wstring> shownParts;
    // What the title names the shown archive by.
    std::wstring shownName;
    NewestScan scan{entryList};
    EntryCommands entryCommands{*this, listView, entryList, shownPath, shownName, scanState};
};

} // namespace KAV
