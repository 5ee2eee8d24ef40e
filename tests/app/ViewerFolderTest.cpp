// The folder pane and a folder's rows, in process: the pane's nodes, the rows a folder shows and
// their order, going up, the filter within a folder, and the entries a folder's rows take, each
// under its name below the folder.
#include "tests/app/ViewerTestSupport.h"

#include "app/EntryChoice.h"
#include "app/Resources.h"
#include "tests/app/ViewerProbe.h"

#include <gmock/gmock.h>

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

namespace KAV::Test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;

std::wstring itemText(HWND tree, HTREEITEM item) {
    wchar_t text[260] = {};
    TVITEMW record{};
    record.mask = TVIF_TEXT | TVIF_HANDLE;
    record.hItem = item;
    record.pszText = text;
    record.cchTextMax = 260;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record));
    return text;
}

HTREEITEM nextItem(HWND tree, HTREEITEM item, UINT which) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(item)));
}

// The texts of the items below `parent` (TVI_ROOT for the top ones).
std::vector<std::wstring> childTexts(HWND tree, HTREEITEM parent) {
    std::vector<std::wstring> texts;
    HTREEITEM item = parent == TVI_ROOT ? nextItem(tree, nullptr, TVGN_ROOT)
                                        : nextItem(tree, parent, TVGN_CHILD);
    for (; item != nullptr; item = nextItem(tree, item, TVGN_NEXT)) {
        texts.push_back(itemText(tree, item));
    }
    return texts;
}

// The item the path of texts leads to from the top, each node expanded on the way as a click on
// its "+" would.
HTREEITEM findItem(HWND tree, const std::vector<std::wstring>& path) {
    HTREEITEM item = nullptr;
    for (const std::wstring& text : path) {
        if (item != nullptr) {
            SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        }
        HTREEITEM child =
            item == nullptr ? nextItem(tree, nullptr, TVGN_ROOT) : nextItem(tree, item, TVGN_CHILD);
        while (child != nullptr && itemText(tree, child) != text) {
            child = nextItem(tree, child, TVGN_NEXT);
        }
        item = child;
        if (item == nullptr) {
            return nullptr;
        }
    }
    return item;
}

void focusRow(HWND list, int row) {
    LVITEMW item{};
    item.stateMask = item.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

bool hasPlus(HWND tree, HTREEITEM item) {
    TVITEMW record{};
    record.mask = TVIF_CHILDREN | TVIF_HANDLE;
    record.hItem = item;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record));
    return record.cChildren != 0;
}

class ViewerFolderTest : public ViewerTest {
protected:
    void open(const std::wstring& archive) {
        viewer->openFile(archive.c_str());
        waitForSummary(*viewer);
        tree = viewer->getFolderPane().getHwnd();
    }
    void selectItem(const std::vector<std::wstring>& path) {
        const HTREEITEM item = findItem(tree, path);
        ASSERT_NE(item, nullptr);
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    std::wstring selectedText() { return itemText(tree, nextItem(tree, nullptr, TVGN_CARET)); }
    std::vector<std::wstring> names() { return column(*viewer, EntryTable::nameColumn); }

    HWND tree = nullptr;
};

std::vector<std::pair<std::wstring, std::wstring>>
namesAndTargets(const std::vector<ExtractionEntry>& entries) {
    std::vector<std::pair<std::wstring, std::wstring>> listed;
    for (const auto& entry : entries) {
        listed.emplace_back(entry.name, entry.targetName);
    }
    return listed;
}

using Pair = std::pair<std::wstring, std::wstring>;

TEST_F(ViewerFolderTest, ThePaneHoldsAllEntriesThenTheArchiveWithItsFoldersAddedWhenExpanded) {
    open(fixture(L"7z-deflate.zip"));
    EXPECT_THAT(childTexts(tree, TVI_ROOT), ElementsAre(L"All entries", L"7z-deflate.zip"));
    EXPECT_EQ(selectedText(), L"All entries");
    // Every entry with its full path, as the list has always shown them.
    EXPECT_EQ(rowCount(*viewer), 7);
    const HTREEITEM archive = findItem(tree, {L"7z-deflate.zip"});
    EXPECT_TRUE(hasPlus(tree, archive));
    EXPECT_TRUE(childTexts(tree, archive).empty());
    const HTREEITEM docs = findItem(tree, {L"7z-deflate.zip", L"docs"});
    ASSERT_NE(docs, nullptr);
    EXPECT_TRUE(hasPlus(tree, docs));
    const HTREEITEM sub = findItem(tree, {L"7z-deflate.zip", L"docs", L"sub"});
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(hasPlus(tree, sub));
    // Another archive starts the pane over.
    open(fixture(L"sizes.zip"));
    EXPECT_THAT(childTexts(tree, TVI_ROOT), ElementsAre(L"All entries", L"sizes.zip"));
    EXPECT_EQ(selectedText(), L"All entries");
}

TEST_F(ViewerFolderTest, AFolderShowsItsSubfoldersThenItsFilesUnderTheirLastNames) {
    open(fixture(L"7z-deflate.zip"));
    selectItem({L"7z-deflate.zip"});
    EXPECT_THAT(names(), ElementsAre(L"docs", L"a.txt", L"café.txt", L"empty.txt"));
    // A folder row: the sizes of everything under it, its record's date, its type.
    EXPECT_EQ(cell(*viewer, 0, EntryTable::sizeColumn), L"2,402");
    EXPECT_EQ(cell(*viewer, 0, EntryTable::packedColumn), L"38");
    EXPECT_NE(cell(*viewer, 0, EntryTable::dateColumn), L"");
    EXPECT_EQ(cell(*viewer, 0, EntryTable::typeColumn), L"File Folder");
    EXPECT_EQ(cell(*viewer, 0, EntryTable::ratioColumn), L"");
    EXPECT_EQ(cell(*viewer, 1, EntryTable::sizeColumn), L"12");
    EXPECT_EQ(cell(*viewer, 1, EntryTable::methodColumn), L"Stored");
    EXPECT_THAT(statusText(*viewer, 0), EndsWith(L"7z-deflate.zip"));
    EXPECT_EQ(statusText(*viewer, 1),
              L"3 files, 1 folder, 2.4 KB; archive: 5 files, 2 folders, 2.4 KB");
    selectItem({L"7z-deflate.zip", L"docs"});
    EXPECT_THAT(names(), ElementsAre(L"sub", L"long.txt"));
    EXPECT_EQ(cell(*viewer, 1, EntryTable::methodColumn), L"Deflate");
    EXPECT_THAT(statusText(*viewer, 0), EndsWith(L"7z-deflate.zip\\docs"));
    selectItem({L"All entries"});
    EXPECT_EQ(rowCount(*viewer), 7);
    EXPECT_EQ(cell(*viewer, 2, EntryTable::nameColumn), L"docs/");
}

// The archive's node chosen while the scan runs shows the root's rows once the scan has ended.
TEST_F(ViewerFolderTest, TheArchivesNodeChosenDuringTheScanShowsTheRootAtItsEnd) {
    GeneratedArchive archive(20000);
    viewer->openFile(archive.path().c_str());
    tree = viewer->getFolderPane().getHwnd();
    selectItem({childTexts(tree, TVI_ROOT)[1]});
    waitForSummary(*viewer);
    pumpUntil([&] { return rowCount(*viewer) == 1; });
    EXPECT_THAT(names(), ElementsAre(L"entries"));
    EXPECT_EQ(statusText(*viewer, 1),
              L"0 files, 1 folder, 0 bytes; archive: 20,000 files, 0 folders, 0 bytes");
}

// Folders stay first in every order, as in the shell; within each, the column decides.
TEST_F(ViewerFolderTest, FoldersComeFirstInEitherDirectionOfEveryColumn) {
    open(fixture(L"7z-deflate.zip"));
    selectItem({L"7z-deflate.zip"});
    const HWND list = viewer->getListView().getHwnd();
    ViewerProbe::clickHeader(list, EntryTable::sizeColumn);
    pumpUntil([&] { return viewer->getEntryList().getTable().getSortColumn() == 4; });
    EXPECT_THAT(names(), ElementsAre(L"docs", L"empty.txt", L"café.txt", L"a.txt"));
    ViewerProbe::clickHeader(list, EntryTable::sizeColumn);
    pumpUntil([&] { return viewer->getEntryList().getTable().isDescending(); });
    EXPECT_THAT(names(), ElementsAre(L"docs", L"a.txt", L"café.txt", L"empty.txt"));
    ViewerProbe::clickHeader(list, EntryTable::nameColumn);
    ViewerProbe::clickHeader(list, EntryTable::nameColumn);
    pumpUntil([&] { return viewer->getEntryList().getTable().isDescending(); });
    EXPECT_THAT(names(), ElementsAre(L"docs", L"empty.txt", L"café.txt", L"a.txt"));
}

TEST_F(ViewerFolderTest, EnterOnAFolderRowOpensItAndUpGoesBackToTheArchiveRoot) {
    open(fixture(L"7z-deflate.zip"));
    const HWND list = viewer->getListView().getHwnd();
    selectItem({L"7z-deflate.zip"});
    focusRow(list, 0);
    SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_THAT(names(), ElementsAre(L"sub", L"long.txt"));
    EXPECT_EQ(selectedText(), L"docs");
    SendMessageW(list, WM_KEYDOWN, VK_BACK, 0);
    EXPECT_THAT(names(), ElementsAre(L"docs", L"a.txt", L"café.txt", L"empty.txt"));
    EXPECT_EQ(selectedText(), L"7z-deflate.zip");
    // The folder come from has the focus.
    EXPECT_EQ(ViewerProbe::focusedRow(list), 0);
    // The archive's root is the top: up goes no further.
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_VIEW_UP, 0);
    EXPECT_EQ(selectedText(), L"7z-deflate.zip");
    EXPECT_EQ(rowCount(*viewer), 4);
}

TEST_F(ViewerFolderTest, TheFilterSearchesTheShownFoldersSubtreeWithNamesBelowIt) {
    open(fixture(L"7z-deflate.zip"));
    selectItem({L"7z-deflate.zip", L"docs"});
    SetWindowTextW(viewer->getFilterBox().getHwnd(), L"ONE");
    pumpUntil([&] { return rowCount(*viewer) == 1; });
    EXPECT_THAT(names(), ElementsAre(L"sub/one.txt"));
    EXPECT_EQ(statusText(*viewer, 1), L"1 found; archive: 5 files, 2 folders, 2.4 KB");
    SetWindowTextW(viewer->getFilterBox().getHwnd(), L"s");
    pumpUntil([&] { return rowCount(*viewer) == 2; });
    EXPECT_THAT(names(), ElementsAre(L"sub", L"sub/one.txt"));
    selectItem({L"7z-deflate.zip"});
    SetWindowTextW(viewer->getFilterBox().getHwnd(), L"txt");
    pumpUntil([&] { return rowCount(*viewer) == 5; });
    EXPECT_THAT(names(), ElementsAre(L"a.txt", L"café.txt", L"docs/long.txt", L"docs/sub/one.txt",
                                     L"empty.txt"));
    SetWindowTextW(viewer->getFilterBox().getHwnd(), L"");
    pumpUntil([&] { return rowCount(*viewer) == 4; });
}

TEST_F(ViewerFolderTest, AFoldersRowsTakeTheirEntriesUnderTheirNamesBelowIt) {
    open(fixture(L"7z-deflate.zip"));
    const EntryList& list = viewer->getEntryList();
    selectItem({L"7z-deflate.zip", L"docs"});
    // Nothing selected: every row shown, a folder row with everything under it.
    EXPECT_THAT(namesAndTargets(chosenInFolder(list.getTable(), list.getFolderView())),
                ElementsAre(Pair(L"docs/long.txt", L"long.txt"), Pair(L"docs/sub/", L"sub/"),
                            Pair(L"docs/sub/one.txt", L"sub/one.txt")));
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED;
    SendMessageW(viewer->getListView().getHwnd(), LVM_SETITEMSTATE, 0,
                 reinterpret_cast<LPARAM>(&item));
    EXPECT_THAT(
        namesAndTargets(chosenInFolder(list.getTable(), list.getFolderView())),
        ElementsAre(Pair(L"docs/sub/", L"sub/"), Pair(L"docs/sub/one.txt", L"sub/one.txt")));
    std::wstring reason;
    const std::vector<ExtractionEntry> resolved = resolveEntries(
        fixture(L"7z-deflate.zip"), chosenInFolder(list.getTable(), list.getFolderView()), reason);
    EXPECT_EQ(reason, L"");
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[1].name, L"sub/one.txt");
    EXPECT_EQ(resolved[1].record.uncompressedSize, 1u);
}

// No folder records: the folders come from the files' names alone.
TEST_F(ViewerFolderTest, FoldersThatOnlyNamesImplyAreShownAndTaken) {
    GeneratedArchive archive(3);
    open(archive.path());
    const HTREEITEM entries = findItem(tree, {childTexts(tree, TVI_ROOT)[1], L"entries"});
    ASSERT_NE(entries, nullptr);
    selectItem({childTexts(tree, TVI_ROOT)[1]});
    EXPECT_THAT(names(), ElementsAre(L"entries"));
    EXPECT_EQ(cell(*viewer, 0, EntryTable::typeColumn), L"File Folder");
    EXPECT_EQ(cell(*viewer, 0, EntryTable::dateColumn), L"");
    const EntryList& list = viewer->getEntryList();
    EXPECT_EQ(chosenInFolder(list.getTable(), list.getFolderView()).size(), 3u);
    focusRow(viewer->getListView().getHwnd(), 0);
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_ROW_OPEN, 0);
    EXPECT_EQ(rowCount(*viewer), 3);
    EXPECT_EQ(cell(*viewer, 0, EntryTable::nameColumn), L"000000.txt");
}

TEST_F(ViewerFolderTest, ViewFolderPaneHidesAndShowsThePane) {
    open(fixture(L"7z-deflate.zip"));
    const HMENU menu = GetMenu(viewer->getHwnd());
    EXPECT_NE(GetMenuState(menu, IDM_VIEW_FOLDER_PANE, MF_BYCOMMAND) & MF_CHECKED, 0u);
    RECT withPane{};
    GetWindowRect(viewer->getListView().getHwnd(), &withPane);
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_VIEW_FOLDER_PANE, 0);
    EXPECT_FALSE(IsWindowVisible(tree));
    EXPECT_EQ(GetMenuState(menu, IDM_VIEW_FOLDER_PANE, MF_BYCOMMAND) & MF_CHECKED, 0u);
    RECT without{};
    GetWindowRect(viewer->getListView().getHwnd(), &without);
    EXPECT_LT(without.left, withPane.left);
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_VIEW_FOLDER_PANE, 0);
    EXPECT_TRUE(IsWindowVisible(tree));
}

std::wstring clipboardText() {
    std::wstring text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

// Type-to-find and Copy take the names the folder shows.
TEST_F(ViewerFolderTest, TypeToFindAndCopyTakeTheNamesShown) {
    open(fixture(L"7z-deflate.zip"));
    selectItem({L"7z-deflate.zip", L"docs"});
    const HWND list = viewer->getListView().getHwnd();
    // The search the list makes of the letters typed.
    LVFINDINFOW find{};
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = L"LO";
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, -1, reinterpret_cast<LPARAM>(&find)), 1);
    find.psz = L"docs/";
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, -1, reinterpret_cast<LPARAM>(&find)), -1);
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_EDIT_SELECT_ALL, 0);
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_EDIT_COPY, 0);
    const std::wstring text = clipboardText();
    EXPECT_NE(text.find(L"\r\nsub\t"), std::wstring::npos);
    EXPECT_NE(text.find(L"\r\nlong.txt\t"), std::wstring::npos);
    EXPECT_EQ(text.find(L"docs/"), std::wstring::npos);
}

// The splitter dragged, the pane hidden: the next start has both.
TEST_F(ViewerFolderTest, TheProfileKeepsThePanesWidthAndWhetherItIsShown) {
    const HWND bar = viewer->getSplitter().getHwnd();
    const int before = viewer->getSplitter().getPosition();
    // The bar follows the pointer: once it has moved, the pointer is where it was on the bar.
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 + 60, 10));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(2, 10));
    drainMessages();
    ASSERT_EQ(viewer->getSplitter().getPosition(), before + 60);
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_VIEW_FOLDER_PANE, 0);
    SendMessageW(viewer->getHwnd(), WM_CLOSE, 0, 0);
    viewer.reset();
    drainMessages();
    Args args;
    viewer =
        std::make_unique<VedUzoDizuVurere>(&application(), VedUzoDizuVurere::programName, args);
    ShowWindow(viewer->getHwnd(), SW_SHOWNORMAL);
    drainMessages();
    EXPECT_FALSE(viewer->isFolderPaneShown());
    EXPECT_FALSE(IsWindowVisible(viewer->getFolderPane().getHwnd()));
    EXPECT_EQ(GetMenuState(GetMenu(viewer->getHwnd()), IDM_VIEW_FOLDER_PANE, MF_BYCOMMAND) &
                  MF_CHECKED,
              0u);
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_VIEW_FOLDER_PANE, 0);
    EXPECT_EQ(viewer->getSplitter().getPosition(), before + 60);
}

} // namespace
} // namespace KAV::Test
