#include "app/VedUzoDizuVurere.h"

#include "app/Clipboard.h"
#include "app/Resources.h"
#include "app/ScanSummary.h"
#include "entries/KavZipFileParser.h"
#include "extract/CollectingParser.h"
#include "extract/ExitStatus.h"
#include "foundation/Exception.h"
#include "zip/ZipLoadError.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace KAV {

namespace {

constexpr int pathCapacity = MAX_PATH;
// The smallest window, at 96 dots per inch: the menu, a few rows and both status parts.
constexpr int minimumWidth = 360;
constexpr int minimumHeight = 240;
constexpr int filterBoxHeight = 24;
// The Open dialog's choices: the archive kinds first, then every file.
const wchar_t archiveFilter[] =
    L"ZIP archives\0*.zip;*.jar;*.war;*.ear;*.apk;*.whl;*.nupkg;*.vsix;*.docx;*.xlsx;*.pptx;"
    L"*.odt;*.ods;*.epub;*.exe\0All files (*.*)\0*.*\0";

// Gives back the same object so that the constructor can call it in its initializer list: the
// background has to be set before the base class gets the arguments. A system colour is given as
// its number plus one, as window classes take it.
Args& withBackground(Args& args) {
    args.set(Key::background, COLOR_BTNFACE + 1);
    return args;
}

} // namespace

VedUzoDizuVurere::VedUzoDizuVurere(Application* application, const wchar_t* name, Args& args)
    : ApplicationView(application, name, withBackground(args)),
      imageList(SHGFI_SYSICONINDEX | SHGFI_SMALLICON) {
    windowDpi = startDpi(hwnd);
    filterBox.createIn(this);
    filterBox.addCallback(Key::changeCallback, this,
                          callbackHandler(&VedUzoDizuVurere::onFilterChange), 0);
    // Made between the filter box and the list, which Tab and F6 reach in this order.
    folderPane.createIn(this);
    folderPane.addCallback(Key::selChangedCallback, this,
                           callbackHandler(&VedUzoDizuVurere::onFolderSelected), 0);
    folderPane.reset(L"");
    createList();
    Args splitterArgs;
    splitter.create(this, nullptr, splitterArgs);
    splitter.setViews(&folderPane, &listView);
    paneLayout.add(&splitter);
    paneSettings.load(profile);
    splitter.setPosition(paneSettings.width);
    splitter.setDpi(windowDpi);
    dropTarget.registerOn(listView.getHwnd(), hwnd);
    Args noArgs;
    statusBar.create(this, nullptr, noArgs);
    Args openMode;
    openMode.set(Key::accessMode, 0);
    openMode.set(Key::filter, reinterpret_cast<ArgValue>(archiveFilter));
    // Nothing here writes to an archive, so "Open as read-only" would mean nothing.
    openMode.set(Key::flags, OFN_HIDEREADONLY);
    fileDialog.create(this, nullptr, openMode);
    versionDialog.create(this);
    propertiesPopup.create(this, L"Properties");
    addCommands();
    placement.restore();
    showPane(paneSettings.shown);
    // The columns fit the restored window on a first start.
    columnChooser.restore(profile, listWidth(), dpi());
    recent.load(profile);
    showRecent();
}

// The job and the scan have threads that use members of this window, so both are brought to an end
// before any member is destroyed.
VedUzoDizuVurere::~VedUzoDizuVurere() {
    entryCommands.endJob();
    scan.stop();
    dropTarget.teardown();
}

void VedUzoDizuVurere::createList() {
    Args listArgs;
    listArgs.set(Key::exStyle, WS_EX_CLIENTEDGE);
    listArgs.set(Key::style, EntryList::listStyle);
    listView.create(this, nullptr, listArgs);
    // The list shows its icons from this system image list, the one scanners are also given in
    // `makeScanner`.
    SendMessageW(listView.getHwnd(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(imageList.getHandle()));
    columnChooser.addColumns();
    // A click anywhere on a row selects it, as in the shell's details view; headers can be
    // dragged into another order.
    constexpr DWORD extendedStyle = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
    // The first value is a mask: only these two styles are touched, and both are turned on.
    SendMessageW(listView.getHwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, extendedStyle, extendedStyle);
    entryList.attach(&listView);
    // The list has the focus the first time the window is activated.
    focusedChild = listView.getHwnd();
}

void VedUzoDizuVurere::addCommands() {
    callbacks.add(Key::menuCallback, IDM_FILE_OPEN, this,
                  callbackHandler(&VedUzoDizuVurere::onFileOpen));
    callbacks.add(Key::menuCallback, IDM_FILE_EXIT, this,
                  callbackHandler(&VedUzoDizuVurere::onExit));
    callbacks.add(Key::menuCallback, IDM_HELP_VERSION, this,
                  callbackHandler(&VedUzoDizuVurere::onVersion));
    callbacks.add(Key::menuCallback, IDM_FILE_PROPERTIES, this,
                  callbackHandler(&VedUzoDizuVurere::onProperties));
    callbacks.add(Key::menuCallback, IDM_FILE_RELOAD, this,
                  callbackHandler(&VedUzoDizuVurere::onReload));
    callbacks.add(Key::menuCallback, IDM_FILE_EXTRACT, this,
                  callbackHandler(&VedUzoDizuVurere::onExtract));
    callbacks.add(Key::menuCallback, IDM_ROW_EXTRACT, this,
                  callbackHandler(&VedUzoDizuVurere::onExtract));
    callbacks.add(Key::menuCallback, IDM_ROW_OPEN, this,
                  callbackHandler(&VedUzoDizuVurere::onOpenEntry));
    callbacks.add(Key::menuCallback, IDM_ROW_OPEN_ARCHIVE, this,
                  callbackHandler(&VedUzoDizuVurere::onOpenEntryAsArchive));
    listView.addCallback(Key::doubleClickCallback, this,
                         callbackHandler(&VedUzoDizuVurere::onOpenEntry), 0);
    listView.addCallback(Key::returnCallback, this, callbackHandler(&VedUzoDizuVurere::onOpenEntry),
                         0);
    listView.addCallback(Key::beginDragCallback, this,
                         callbackHandler(&VedUzoDizuVurere::onBeginDrag), 0);
    listView.addCallback(Key::keyDownCallback, this,
                         callbackHandler(&VedUzoDizuVurere::onListKeyDown), 0);
    callbacks.add(Key::menuCallback, IDM_VIEW_UP, this,
                  callbackHandler(&VedUzoDizuVurere::onUpOneLevel));
    callbacks.add(Key::menuCallback, IDM_VIEW_FOLDER_PANE, this,
                  callbackHandler(&VedUzoDizuVurere::onFolderPaneShown));
    callbacks.add(Key::menuCallback, IDM_VIEW_NEXT_PANE, this,
                  callbackHandler(&VedUzoDizuVurere::onNextPane), 1);
    callbacks.add(Key::menuCallback, IDM_VIEW_PREVIOUS_PANE, this,
                  callbackHandler(&VedUzoDizuVurere::onNextPane), -1);
    callbacks.add(Key::menuCallback, IDM_FILE_TEST, this,
                  callbackHandler(&VedUzoDizuVurere::onTest));
    callbacks.add(Key::menuCallback, IDM_EDIT_COPY, this,
                  callbackHandler(&VedUzoDizuVurere::onCopy));
    callbacks.add(Key::menuCallback, IDM_EDIT_SELECT_ALL, this,
                  callbackHandler(&VedUzoDizuVurere::onSelectAll));
    for (std::size_t index = 0; index < RecentArchives::capacity; ++index) {
        callbacks.add(Key::menuCallback, IDM_RECENT_FIRST + index, this,
                      callbackHandler(&VedUzoDizuVurere::onRecent),
                      static_cast<std::intptr_t>(index));
    }
    handlers.add(WM_SIZE, this, eventHandler(&VedUzoDizuVurere::onSize));
    handlers.add(WM_CLOSE, this, eventHandler(&VedUzoDizuVurere::onClose));
    handlers.add(WM_OLE_DROP_FILES, this, eventHandler(&VedUzoDizuVurere::onDropFiles));
    handlers.add(WM_DROPFILES, this, eventHandler(&VedUzoDizuVurere::onShellDropFiles));
    handlers.add(WM_ENTRY_SCAN_END, this, eventHandler(&VedUzoDizuVurere::onScanEnd));
    handlers.add(WM_GETMINMAXINFO, this, eventHandler(&VedUzoDizuVurere::onGetMinMaxInfo));
    handlers.add(WM_CONTEXTMENU, this, eventHandler(&VedUzoDizuVurere::onContextMenu));
    handlers.add(WM_JOB_PASSWORD, this, eventHandler(&VedUzoDizuVurere::onJobPassword));
    handlers.add(WM_JOB_EXISTING_FILE, this, eventHandler(&VedUzoDizuVurere::onJobExistingFile));
    handlers.add(WM_JOB_DONE, this, eventHandler(&VedUzoDizuVurere::onJobDone));
    handlers.add(WM_ENTRY_COUNT, this, eventHandler(&VedUzoDizuVurere::onEntryCount));
    handlers.add(WM_DPICHANGED, this, eventHandler(&VedUzoDizuVurere::onDpiChanged));
    callbacks.add(Key::menuCallback, IDM_EDIT_FILTER, this,
                  callbackHandler(&VedUzoDizuVurere::onFilterFocus));
}

LRESULT VedUzoDizuVurere::onDpiChanged(Event& event) {
    const int oldDpi = windowDpi;
    windowDpi = HIWORD(event.wParam);
    const RECT& suggested = *reinterpret_cast<const RECT*>(event.lParam);
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    splitter.setDpi(windowDpi);
    layoutChildren();
    columnChooser.rescale(oldDpi, windowDpi, listWidth());
    return 0;
}

// The new scanner belongs to the caller until its thread is started; from then on it deletes
// itself at its end.
KavZipFileParser* VedUzoDizuVurere::makeScanner() {
    return new KavZipFileParser(&entryList, &imageList);
}

void VedUzoDizuVurere::openFile(const wchar_t* fileName, const wchar_t* nameInTitle) {
    if (!entryCommands.stopJobAsked()) {
        return;
    }
    // The new file is loaded first: one that fails leaves the shown archive as it was.
    std::wstring failure;
    const wchar_t* advice = nullptr;
    KavZipFileParser* scanner = loadScanner(fileName, failure, advice);
    if (scanner == nullptr) {
        showOpenFailure(fileName, failure.c_str(), advice);
        return;
    }
    // An archive inside another lives in a run folder, which goes with its viewer.
    if (nameInTitle == nullptr) {
        recent.add(fileName);
        recent.save(profile);
        showRecent();
    }
    shownName = nameInTitle != nullptr ? nameInTitle : fileName;
    SetWindowTextW(hwnd, (shownName + L" - " + programName).c_str());
    shownPath = fileName;
    shownParts = scanner->partPaths();
    statusBar.showPath(shownLocation());
    endSummary.clear();
    showCounts();
    // Painted now, before the old scan is stopped and its rows freed, which takes a while when
    // they are many.
    UpdateWindow(statusBar.getHwnd());
    scan.stop();
    entryList.clear();
    folderPane.reset(PathFindFileNameW(fileName));
    facts = std::make_shared<ArchiveFacts>();
    scanner->reportFactsTo(facts);
    scanState = ScanState::running;
    entryCommands.archiveShown();
    scan.start(*scanner);
}

int VedUzoDizuVurere::extractForShell(const std::wstring& archive, const std::wstring& target) {
    CollectingParser directory;
    if (directory.read(archive.c_str()) != 0) {
        return exitLoadFailure;
    }
    const bool incomplete = directory.outcome == ZipReader::ScanEnd::incomplete;
    shownPath = archive;
    scanState = incomplete ? ScanState::incomplete : ScanState::complete;
    return entryCommands.extractForShell(std::move(directory.entries), target, incomplete);
}

KavZipFileParser* VedUzoDizuVurere::loadScanner(const wchar_t* fileName, std::wstring& failure,
                                                const wchar_t*& advice) {
    KavZipFileParser* scanner = nullptr;
    try {
        scanner = makeScanner();
    } catch (const Exception&) {
        failure = zipUnknownErrorWord;
        return nullptr;
    }
    try {
        scanner->load(fileName);
    } catch (int code) {
        failure = scanner->loadFailure();
        delete scanner;
        advice = zipLoadErrorAdvice(code);
        return nullptr;
    }
    return scanner;
}

void VedUzoDizuVurere::showOpenFailure(const wchar_t* fileName, const wchar_t* word,
                                       const wchar_t* advice) {
    showMessageBox(programName, openFailureText(fileName, word, advice).c_str(), MB_ICONERROR);
}

void VedUzoDizuVurere::onFileOpen(Action&) {
    wchar_t folder[pathCapacity] = {};
    // Without a saved folder the dialog is left to choose where it starts.
    if (profile.loadFileFolder(folder, pathCapacity)) {
        Args directory;
        directory.set(Key::directory, reinterpret_cast<ArgValue>(folder));
        fileDialog.setValues(directory);
    }
    Action run(0, nullptr);
    fileDialog.popup(run);
    // A result of zero means that no file was chosen.
    if (run.result == 0) {
        return;
    }
    const wchar_t* chosen = nullptr;
    Args answer;
    // The address of the pointer is passed, so that `getValues` can fill it in.
    answer.set(Key::fileName, reinterpret_cast<ArgValue>(&chosen));
    fileDialog.getValues(answer);
    if (chosen != nullptr) {
        // Saved before opening, so the folder is remembered even when the file turns out not to be
        // readable as an archive.
        saveFolderOfFile(chosen);
        openFile(chosen);
    }
}

void VedUzoDizuVurere::onExit(Action&) {
    savePlacement();
    // Posted instead of closed here, so this handler returns first. `onClose` then treats it like
    // any other close and may still keep the window open for a running job.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

void VedUzoDizuVurere::onVersion(Action& action) {
    versionDialog.popup(action);
}

void VedUzoDizuVurere::onRecent(Action& action) {
    const auto index = static_cast<std::size_t>(action.data);
    if (index >= recent.paths().size()) {
        // Guards against an id whose place in the list is empty.
        return;
    }
    // A copy, because `remove` and `openFile` both change the list that holds the original.
    const std::wstring path = recent.paths()[index];
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        recent.remove(path);
        recent.save(profile);
        showRecent();
        const std::wstring text =
            L"The archive is no longer there and leaves the recent archives:\r\n" + path;
        showMessageBox(programName, text.c_str(), MB_ICONWARNING);
        return;
    }
    openFile(path.c_str());
}

void VedUzoDizuVurere::showRecent() {
    // The File menu is the first of the menu bar.
    recent.showIn(GetSubMenu(GetMenu(hwnd), 0));
}

void VedUzoDizuVurere::onProperties(Action& action) {
    if (shownPath.empty()) {
        return;
    }
    propertiesPopup.setText(
        archiveProperties(shownPath, shownParts, entryList.getTable(), *facts, scanState).c_str());
    propertiesPopup.popup(action);
}

// Runs at each change of the text, so the rows and the counts follow the typing.
void VedUzoDizuVurere::onFilterChange(Action&) {
    entryList.setFilter(filterBox.foldedText());
    showCounts();
}

void VedUzoDizuVurere::onFilterFocus(Action&) {
    filterBox.focus();
}

LRESULT VedUzoDizuVurere::onEntryCount(Event&) {
    showCounts();
    return 0;
}

void VedUzoDizuVurere::showCounts() {
    const FolderView& folder = entryList.getFolderView();
    if (folder.isShown()) {
        statusBar.showFolderCounts(folder.getTable(), folder.isFiltered(),
                                   folder.getIndex()->totalSize(folder.getNode()), endSummary);
    } else {
        statusBar.showCounts(entryList.getTable(), endSummary);
    }
}

std::wstring VedUzoDizuVurere::shownLocation() const {
    const FolderView& folder = entryList.getFolderView();
    if (!folder.isShown() || folder.getNode() == folder.getIndex()->root()) {
        return shownPath;
    }
    std::wstring path = folder.getIndex()->path(folder.getNode());
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return shownPath + L"\\" + path;
}

void VedUzoDizuVurere::onFolderSelected(Action&) {
    const int node = folderPane.selectedNode();
    if (node == FolderPane::allEntries) {
        entryList.showAll();
    } else if (!entryList.showFolder(node)) {
        // The archive's root before its folders are in: the rows stay as they are.
        return;
    }
    showCounts();
    statusBar.showPath(shownLocation());
}

void VedUzoDizuVurere::onUpOneLevel(Action&) {
    const FolderView& folder = entryList.getFolderView();
    if (!folder.isShown() || folder.getNode() == folder.getIndex()->root()) {
        return;
    }
    const int from = folder.getNode();
    if (folderPane.selectNode(folder.getIndex()->parent(from))) {
        // As in the shell, the folder come from is the row in focus.
        entryList.focusFolderRow(from);
    }
}

void VedUzoDizuVurere::onListKeyDown(Action& action) {
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(action.event->lParam);
    if (key->wVKey == VK_BACK) {
        onUpOneLevel(action);
    }
}

void VedUzoDizuVurere::onFolderPaneShown(Action&) {
    showPane(!paneSettings.shown);
}

void VedUzoDizuVurere::showPane(bool shown) {
    paneSettings.shown = shown;
    if (!shown && GetFocus() == folderPane.getHwnd()) {
        SetFocus(listView.getHwnd());
    }
    ShowWindow(folderPane.getHwnd(), shown ? SW_SHOW : SW_HIDE);
    ShowWindow(splitter.getHwnd(), shown ? SW_SHOW : SW_HIDE);
    CheckMenuItem(GetMenu(hwnd), IDM_VIEW_FOLDER_PANE,
                  MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
    layoutChildren();
}

void VedUzoDizuVurere::onNextPane(Action& action) {
    std::vector<HWND> panes{filterBox.getHwnd()};
    if (paneSettings.shown) {
        panes.push_back(folderPane.getHwnd());
    }
    panes.push_back(listView.getHwnd());
    const auto count = static_cast<int>(panes.size());
    const int at =
        static_cast<int>(std::find(panes.begin(), panes.end(), GetFocus()) - panes.begin());
    // From elsewhere, F6 starts at the first and Shift+F6 at the last.
    const int next = at == count ? (action.data > 0 ? 0 : count - 1)
                                 : (at + count + static_cast<int>(action.data)) % count;
    if (panes[next] == filterBox.getHwnd()) {
        filterBox.focus();
    } else {
        SetFocus(panes[next]);
    }
}

void VedUzoDizuVurere::onReload(Action&) {
    if (!shownPath.empty()) {
        const std::wstring path = shownPath;
        const std::wstring name = shownName;
        openFile(path.c_str(), name == path ? nullptr : name.c_str());
    }
}

void VedUzoDizuVurere::onCopy(Action&) {
    if (HWND edit = focusedEdit()) {
        SendMessageW(edit, WM_COPY, 0, 0);
        return;
    }
    if (entryList.getShownTable().getSelectedCount() > 0) {
        putOnClipboard(hwnd, entryList.selectedRowsText());
    }
}

void VedUzoDizuVurere::onSelectAll(Action&) {
    if (HWND edit = focusedEdit()) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return;
    }
    LVITEMW state{};
    state.state = state.stateMask = LVIS_SELECTED;
    // The index -1 stands for every row. The mask holds only the selected bit, so the focused row
    // stays where it is.
    SendMessageW(listView.getHwnd(), LVM_SETITEMSTATE, -1, reinterpret_cast<LPARAM>(&state));
}

LRESULT VedUzoDizuVurere::onSize(Event& event) {
    SendMessageW(statusBar.getHwnd(), WM_SIZE, event.wParam, event.lParam);
    layoutChildren();
    return 0;
}

void VedUzoDizuVurere::layoutChildren() {
    HWND bar = statusBar.getHwnd();
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    RECT client{};
    GetClientRect(hwnd, &client);
    const int width = client.right;
    statusBar.setParts(barRect.right - barRect.left, dpi());
    statusBar.showPath(shownLocation());
    const int boxHeight = MulDiv(filterBoxHeight, dpi(), baseDpi);
    filterBox.setGeometry(0, 0, width, boxHeight, TRUE);
    const int height = std::max(0L, client.bottom - boxHeight - (barRect.bottom - barRect.top));
    if (paneSettings.shown) {
        paneLayout.layout(0, boxHeight, width, height);
    } else {
        listView.setGeometry(0, boxHeight, width, height, TRUE);
    }
}

// Returning 0 without the default handling keeps the window open when the user does not want to
// stop a job. Otherwise the scan is stopped and the placement saved while the window still exists,
// as the default handling destroys it.
LRESULT VedUzoDizuVurere::onClose(Event& event) {
    if (!entryCommands.stopJobAsked()) {
        return 0;
    }
    scan.stop();
    savePlacement();
    return defaultProc(event);
}

LRESULT VedUzoDizuVurere::onDestroy(Event& event) {
    // The list still exists here, so the drop target can be revoked from it.
    dropTarget.teardown();
    return ApplicationView::onDestroy(event);
}

LRESULT VedUzoDizuVurere::onDropFiles(Event& event) {
    // Entries dragged out of this window and dropped back on it are not an archive to open.
    if (entryCommands.isDraggingOut()) {
        return 0;
    }
    if (event.wParam != 0) {
        openDropped(reinterpret_cast<HDROP>(event.wParam));
    }
    return 0;
}

LRESULT VedUzoDizuVurere::onShellDropFiles(Event& event) {
    auto drop = reinterpret_cast<HDROP>(event.wParam);
    openDropped(drop);
    // The handle of WM_DROPFILES is the receiver's to free, unlike that of the OLE drop above,
    // which is left alone.
    DragFinish(drop);
    return 0;
}

// Opens the first of the files dropped and ignores the rest. Asked for file 0xFFFFFFFF,
// DragQueryFileW gives the number of files; asked with no buffer, it gives the length of a path
// without its null.
void VedUzoDizuVurere::openDropped(HDROP drop) {
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) {
        return;
    }
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::vector<wchar_t> path(length + 1);
    DragQueryFileW(drop, 0, path.data(), length + 1);
    // With MAX_PATH at 260, a path of 259 characters is the longest taken; a longer one is
    // reported as a file that cannot be opened.
    if (length >= pathCapacity) {
        showOpenFailure(path.data(), zipLoadErrorWord(zipOpenError));
        return;
    }
    // A folder is passed over without a message. So is a path whose attributes cannot be read, as
    // the error value has every bit set.
    if ((GetFileAttributesW(path.data()) & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        openFile(path.data());
    }
}

LRESULT VedUzoDizuVurere::onScanEnd(Event& event) {
    // Only the newest scan speaks for the list; one being replaced has ended unheard.
    const auto how = static_cast<ZipFileParser::ScanEnd>(event.wParam);
    if (static_cast<unsigned>(event.lParam) == scan.getSerial() &&
        how != ZipFileParser::ScanEnd::stopped) {
        scanState =
            how == ZipFileParser::ScanEnd::incomplete ? ScanState::incomplete : ScanState::complete;
        entryCommands.updateMenu();
        const EntryTable& table = entryList.getTable();
        endSummary = scanSummary(table.getFileCount(), table.getFolderCount(), table.getTotalSize(),
                                 how == ZipFileParser::ScanEnd::incomplete);
        folderPane.setFolders(entryList.getFolders());
        // A folder chosen in the pane while the scan ran is shown now that its rows are in.
        if (folderPane.selectedNode() != FolderPane::allEntries &&
            entryList.showFolder(folderPane.selectedNode())) {
            statusBar.showPath(shownLocation());
        }
        showCounts();
        columnChooser.growToValues(listWidth(), dpi());
    }
    return 0;
}

int VedUzoDizuVurere::listWidth() const {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (!paneSettings.shown) {
        return client.right;
    }
    return std::max(0, static_cast<int>(client.right) - splitter.getPosition() -
                           splitter.getBarWidth());
}

LRESULT VedUzoDizuVurere::onGetMinMaxInfo(Event& event) {
    auto* limits = reinterpret_cast<MINMAXINFO*>(event.lParam);
    // Scaled from 96 dots per inch: at 144 the window is at least 540 by 360.
    limits->ptMinTrackSize.x = MulDiv(minimumWidth, dpi(), baseDpi);
    limits->ptMinTrackSize.y = MulDiv(minimumHeight, dpi(), baseDpi);
    return 0;
}

void VedUzoDizuVurere::savePlacement() {
    placement.save();
    paneSettings.width = MulDiv(splitter.getPosition(), baseDpi, dpi());
    paneSettings.save(profile);
    columnChooser.save(profile, dpi());
}

HMENU VedUzoDizuVurere::makeRowMenu() const {
    HMENU menu = CreatePopupMenu();
    const bool canOpen = entryCommands.canOpenFocused();
    AppendMenuW(menu, MF_STRING | (canOpen ? MF_ENABLED : MF_GRAYED), IDM_ROW_OPEN,
                L"Open(&O)\tEnter");
    AppendMenuW(menu, MF_STRING | (canOpen ? MF_ENABLED : MF_GRAYED), IDM_ROW_OPEN_ARCHIVE,
                L"Open as archive(&V)");
    const bool canExtract = entryCommands.canTakeEntries();
    AppendMenuW(menu, MF_STRING | (canExtract ? MF_ENABLED : MF_GRAYED), IDM_ROW_EXTRACT,
                L"Extract(&E)...\tCtrl+E");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_EDIT_COPY, L"Copy(&C)\tCtrl+C");
    AppendMenuW(menu, MF_STRING, IDM_EDIT_SELECT_ALL, L"Select All(&A)\tCtrl+A");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_FILE_PROPERTIES, L"Properties(&R)\tAlt+Enter");
    return menu;
}

// Serves two menus, one for the column headers and one for the rows, told apart by where the
// pointer is. Anything else, such as a click on another child window, gets the default handling.
LRESULT VedUzoDizuVurere::onContextMenu(Event& event) {
    const HWND list = listView.getHwnd();
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    POINT point{GET_X_LPARAM(event.lParam), GET_Y_LPARAM(event.lParam)};
    // From the keyboard (Shift+F10, the menu key) the menu opens at the focused row.
    if (point.x == -1 && point.y == -1) {
        RECT row{};
        // LVM_GETITEMRECT reads from `left` which rectangle is wanted, then overwrites it with the
        // answer.
        row.left = LVIR_BOUNDS;
        const int focused = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
        // With no focused row the search gives -1, and the first row is used.
        SendMessageW(list, LVM_GETITEMRECT, std::max(focused, 0), reinterpret_cast<LPARAM>(&row));
        point = {row.left, row.bottom};
        // The pointer position comes in screen coordinates, so the row's corner is brought to the
        // same.
        ClientToScreen(list, &point);
    }
    RECT headerRect{};
    GetWindowRect(header, &headerRect);
    const bool onHeader = PtInRect(&headerRect, point) != 0;
    if (!onHeader && reinterpret_cast<HWND>(event.wParam) != list) {
        return defaultProc(event);
    }
    HMENU menu = onHeader ? columnChooser.makeMenu() : makeRowMenu();
    // Returns the chosen id instead of sending it, or 0 when the menu is dismissed. That lets a
    // column's command be handled here before anything reaches the window.
    const UINT command =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
    // A column's command shows or hides it; the others go to the window as the menu bar's do.
    if (!columnChooser.choose(command) && command != 0) {
        SendMessageW(hwnd, WM_COMMAND, command, 0);
    }
    return 0;
}

void VedUzoDizuVurere::onExtract(Action&) {
    entryCommands.extract();
}

void VedUzoDizuVurere::onTest(Action&) {
    entryCommands.test();
}

void VedUzoDizuVurere::onOpenEntry(Action&) {
    const int focused = static_cast<int>(
        SendMessageW(listView.getHwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    const int folder = entryList.folderAt(focused);
    if (folder != FolderIndex::none) {
        folderPane.selectNode(folder);
        return;
    }
    entryCommands.openFocused();
}

void VedUzoDizuVurere::onOpenEntryAsArchive(Action&) {
    entryCommands.openFocusedAsArchive();
}

void VedUzoDizuVurere::onBeginDrag(Action&) {
    entryCommands.beginDrag();
}

// The worker thread is held in its SendMessage until this returns, and the value returned is its
// answer; the password itself goes into the string the message points to.
LRESULT VedUzoDizuVurere::onJobPassword(Event& event) {
    return entryCommands.answerPassword(event);
}

// Likewise answered while the worker waits; the result says what to do with the file already
// there.
LRESULT VedUzoDizuVurere::onJobExistingFile(Event& event) {
    return entryCommands.answerExistingFile(event);
}

// Comes by post after the run, so the summary and the lists of the job are complete by now.
LRESULT VedUzoDizuVurere::onJobDone(Event&) {
    entryCommands.jobDone();
    return 0;
}

} // namespace KAV
