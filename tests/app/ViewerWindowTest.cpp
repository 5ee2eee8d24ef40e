// The main window's own behaviour: drops, placement in the registry, resizing, the version popup
// and sorting by a clicked column.
#include "app/Resources.h"
#include "entries/EntryTable.h"
#include "tests/app/ViewerProbe.h"
#include "tests/app/ViewerTestSupport.h"
#include "tests/services/TestDataObject.h"
#include "tests/zip/ZipArchiveBuilder.h"

#include <gmock/gmock.h>

#include <commctrl.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace KAV::Test {
namespace {

using ::testing::ElementsAre;

// Drags the paths onto the list through its registered drop target and drops them.
void dropOnList(VedUzoDizuVurere& viewer, const std::vector<std::wstring>& paths) {
    TestDataObject data(paths);
    IDropTarget* target = viewer.getDropTarget();
    POINTL point{10, 10};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(&data, 0, point, &effect);
    // The effect is read and written by each call: DragEnter leaves its own choice there, so the
    // allowed effects are set again for Drop.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(&data, 0, point, &effect);
}

// The shell's drop on the main window outside the list.
void dropOnFrame(VedUzoDizuVurere& viewer, const std::vector<std::wstring>& paths) {
    // SendMessageW returns only after the window has handled the drop, so a test can check the
    // outcome straight away.
    SendMessageW(viewer.getHwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(makeFileList(paths)), 0);
}

using Drop = void (*)(VedUzoDizuVurere&, const std::vector<std::wstring>&);

// The parameter is the way of dropping. Every case runs once through the list's drop target and
// once through WM_DROPFILES, and both must end the same.
class ViewerDropTest : public ViewerTest, public ::testing::WithParamInterface<Drop> {};

TEST_P(ViewerDropTest, OpensTheFirstDroppedFileOnly) {
    const std::wstring first = fixture(L"infozip-folders.zip");
    // Both files exist, so the title and the summary together show which of the two was opened.
    GetParam()(*viewer, {first, fixture(L"7z-deflate.zip")});
    EXPECT_EQ(waitForSummary(*viewer), L"2 files, 2 folders, 2.3 KB");
    EXPECT_EQ(windowText(viewer->getHwnd()), first + L" - VedUzoDizuVurere");
}

TEST_P(ViewerDropTest, IgnoresADroppedFolder) {
    GetParam()(*viewer, {std::wstring(KAV_FIXTURES_FOLDER)});
    EXPECT_EQ(windowText(viewer->getHwnd()), L"VedUzoDizuVurere");
    // A thread id of 0 shows that no scan was started for the folder.
    EXPECT_EQ(viewer->getScanThreadId(), 0u);
}

TEST_P(ViewerDropTest, RefusesAPathLongerThanAPathBuffer) {
    // 3 + 300 + 4 = 307 characters, beyond the 260 of MAX_PATH.
    const std::wstring tooLong = L"C:\\" + std::wstring(300, L'a') + L".zip";
    // The message box is modal and holds up the drop call until it is answered, so the closer has
    // to be in place beforehand.
    MessageBoxCloser closer;
    GetParam()(*viewer, {tooLong});
    ASSERT_EQ(closer.boxes().size(), 1u);
    EXPECT_EQ(closer.boxes()[0].text,
              L"Failed to open a file=" + tooLong + L"\r\nException:Zip Open Error");
    EXPECT_EQ(windowText(viewer->getHwnd()), L"VedUzoDizuVurere");
}

INSTANTIATE_TEST_SUITE_P(Targets, ViewerDropTest, ::testing::Values(&dropOnList, &dropOnFrame));

// Gives the restored rectangle, which stays the same while the window is maximised.
// GetWindowPlacement needs the length field set before the call.
RECT normalRectangle(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement.rcNormalPosition;
}

// Writes left, top, width and height, the form of the stored "Geometry" text: edges 100, 80, 740,
// 560 become "100 80 640 480".
std::wstring geometryText(const RECT& r) {
    return std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
           std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top);
}

TEST_F(ViewerTest, FileExitAndTheCloseBoxLeaveThePlacementInTheRegistry) {
    SetWindowPos(viewer->getHwnd(), nullptr, 120, 90, 700, 500, SWP_NOZORDER);
    const std::wstring expected = geometryText(normalRectangle(viewer->getHwnd()));
    SendMessageW(viewer->getHwnd(), WM_COMMAND, 110, 0);
    // The registry is read only once the window is gone, so the value is the one left behind by
    // closing.
    pumpUntil([&] { return !IsWindow(viewer->getHwnd()); });
    EXPECT_EQ(readGeometry(), expected);

    // Removes the first result, so that the second read can only find what the close box stored.
    clearProfile();
    Args args;
    viewer =
        std::make_unique<VedUzoDizuVurere>(&application(), VedUzoDizuVurere::programName, args);
    SetWindowPos(viewer->getHwnd(), nullptr, 130, 95, 640, 480, SWP_NOZORDER);
    SendMessageW(viewer->getHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    pumpUntil([&] { return !IsWindow(viewer->getHwnd()); });
    EXPECT_EQ(readGeometry(), L"130 95 640 480");
}

// A stored geometry text and whether a new window is expected to take it over.
struct Placement {
    const wchar_t* stored;
    bool restored;
};

class ViewerPlacementTest : public ViewerTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(ViewerPlacementTest, RestoresOnlyAPlacementThatShowsTheWindow) {
    // The fixture's window goes before the text is written; otherwise the text would come too late
    // for its constructor, and two windows would share the profile.
    viewer.reset();
    writeGeometry(GetParam().stored);
    Args args;
    viewer =
        std::make_unique<VedUzoDizuVurere>(&application(), VedUzoDizuVurere::programName, args);
    const RECT placed = normalRectangle(viewer->getHwnd());
    if (GetParam().restored) {
        EXPECT_EQ(geometryText(placed), GetParam().stored);
    } else {
        // Only the refusal is checked. Where the window goes instead is left open, as it depends
        // on the system's default placement.
        EXPECT_NE(geometryText(placed), GetParam().stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ViewerPlacementTest,
    ::testing::Values(Placement{L"100 80 640 480", true}, Placement{L"30000 30000 640 480", false},
                      Placement{L"-5000 80 640 480", false}, Placement{L"100 80 99 480", false},
                      Placement{L"100 80 640 60", false}, Placement{L"0 80 640 480", true},
                      Placement{L"-5 -5 640 480", true},
                      Placement{L"2147483000 80 2000 480", false}));

// The folder pane, the splitter's bar and the list side by side between them; without the pane,
// the list alone.
TEST_F(ViewerTest, KeepsTheFilterBoxOnTopTheStatusBarAlongTheBottomAndTheListBetween) {
    for (const bool pane : {true, false}) {
        for (const SIZE& size : {SIZE{700, 500}, SIZE{420, 300}, SIZE{1000, 760}}) {
            SetWindowPos(viewer->getHwnd(), nullptr, 0, 0, size.cx, size.cy,
                         SWP_NOMOVE | SWP_NOZORDER);
            RECT client{};
            GetClientRect(viewer->getHwnd(), &client);
            const Rectangle bar = geometryOf(viewer->getArchiveStatusBar());
            const Rectangle box = geometryOf(viewer->getFilterBox());
            const Rectangle list = geometryOf(viewer->getListView());
            EXPECT_EQ(bar.y + bar.height, client.bottom);
            EXPECT_EQ(bar.width, client.right);
            EXPECT_EQ(box.y, 0);
            EXPECT_EQ(box.width, client.right);
            EXPECT_GT(box.height, 0);
            const int height = bar.y - box.height;
            if (!pane) {
                EXPECT_EQ(list, (Rectangle{0, box.height, client.right, height}));
                continue;
            }
            const Splitter& splitter = viewer->getSplitter();
            const int left = splitter.getPosition() + splitter.getBarWidth();
            EXPECT_EQ(geometryOf(viewer->getFolderPane()),
                      (Rectangle{0, box.height, splitter.getPosition(), height}));
            EXPECT_EQ(list, (Rectangle{left, box.height, client.right - left, height}));
            EXPECT_GE(client.right - left, splitter.getMinimumWidth());
        }
        SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_VIEW_FOLDER_PANE, 0);
    }
}

// Runs the queued messages after the change, since callers look at the rows and the status text
// right after it.
void setFilter(VedUzoDizuVurere& viewer, const wchar_t* text) {
    SetWindowTextW(viewer.getFilterBox().getHwnd(), text);
    drainMessages();
}

TEST_F(ViewerTest, TheFilterNarrowsTheRowsDuringAndAfterAScanIgnoringCase) {
    GeneratedArchive big(20000);
    int expected = 0;
    for (int number = 0; number < 20000; ++number) {
        wchar_t name[32];
        swprintf(name, 32, L"entries/%06d.txt", number);
        expected += wcsstr(name, L"entries/0001") != nullptr ? 1 : 0;
    }
    viewer->openFile(big.path().c_str());
    // Set while the rows come; it holds for those still to come.
    setFilter(*viewer, L"ENTRIES/0001");
    ASSERT_TRUE(
        pumpUntil([&] { return statusText(*viewer, 1).find(L"files") != std::wstring::npos; }));
    EXPECT_EQ(statusText(*viewer, 1),
              std::to_wstring(expected) + L" of 20,000 shown; 20,000 files, 0 folders, 0 bytes");
    const std::vector<std::wstring> names = column(*viewer, EntryTable::nameColumn);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(expected));
    for (const std::wstring& name : names) {
        EXPECT_EQ(name.rfind(L"entries/0001", 0), 0u) << name;
    }
    setFilter(*viewer, L"");
    EXPECT_EQ(rowCount(*viewer), 20000);
    EXPECT_EQ(statusText(*viewer, 1), L"20,000 files, 0 folders, 0 bytes");
}

TEST_F(ViewerTest, HelpVersionShowsTheVersionPopup) {
    SendMessageW(viewer->getHwnd(), WM_COMMAND, 111, 0);
    HWND popup = nullptr;
    // "#32770" is the window class of system dialogs. The popup must also be visible, so a hidden
    // one does not end the wait.
    pumpUntil([&] {
        popup = FindWindowW(L"#32770", (programBaseName() + L" - FileVersion").c_str());
        return popup != nullptr && IsWindowVisible(popup);
    });
    ASSERT_NE(popup, nullptr);
    HWND list = FindWindowExW(popup, nullptr, WC_LISTVIEWW, nullptr);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 12);
    ShowWindow(popup, SW_HIDE);
}

void clickHeader(VedUzoDizuVurere& viewer, int columnIndex) {
    ViewerProbe::clickHeader(viewer.getListView().getHwnd(), columnIndex);
    drainMessages();
}

// Returns just the arrow bits of a header item: HDF_SORTUP, HDF_SORTDOWN, or 0 when the list is
// not marked as sorted by that column.
int headerFormat(VedUzoDizuVurere& viewer, int columnIndex) {
    HWND header =
        reinterpret_cast<HWND>(SendMessageW(viewer.getListView().getHwnd(), LVM_GETHEADER, 0, 0));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, columnIndex, reinterpret_cast<LPARAM>(&item));
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

TEST_F(ViewerTest, SortsByAClickedColumnAndReversesOnASecondClick) {
    viewer->openFile(fixture(L"7z-deflate.zip").c_str());
    waitForSummary(*viewer);
    // No column carries an arrow until a header has been clicked.
    EXPECT_EQ(headerFormat(*viewer, EntryTable::nameColumn), 0);

    clickHeader(*viewer, EntryTable::sizeColumn);
    EXPECT_THAT(column(*viewer, EntryTable::nameColumn),
                ElementsAre(L"docs/", L"docs/sub/", L"empty.txt", L"docs/sub/one.txt",
                            L"caf\u00e9.txt", L"a.txt", L"docs/long.txt"));
    EXPECT_EQ(headerFormat(*viewer, EntryTable::sizeColumn), HDF_SORTUP);
    EXPECT_EQ(headerFormat(*viewer, EntryTable::nameColumn), 0);

    clickHeader(*viewer, EntryTable::sizeColumn);
    // This is the ascending list read backwards, entry by entry, so the folders and the empty file
    // end up last in reversed order too.
    EXPECT_THAT(column(*viewer, EntryTable::nameColumn),
                ElementsAre(L"docs/long.txt", L"a.txt", L"caf\u00e9.txt", L"docs/sub/one.txt",
                            L"empty.txt", L"docs/sub/", L"docs/"));
    EXPECT_EQ(headerFormat(*viewer, EntryTable::sizeColumn), HDF_SORTDOWN);

    // A different column starts ascending again, although the size column was descending just
    // before.
    clickHeader(*viewer, EntryTable::dateColumn);
    EXPECT_THAT(column(*viewer, EntryTable::nameColumn),
                ElementsAre(L"empty.txt", L"a.txt", L"docs/", L"docs/sub/", L"docs/sub/one.txt",
                            L"caf\u00e9.txt", L"docs/long.txt"));

    // The next archive comes in the same order.
    viewer->openFile(fixture(L"7z-deflate.zip").c_str());
    waitForSummary(*viewer);
    EXPECT_EQ(cell(*viewer, 0, EntryTable::nameColumn), L"empty.txt");
    EXPECT_EQ(headerFormat(*viewer, EntryTable::dateColumn), HDF_SORTUP);

    clickHeader(*viewer, EntryTable::nameColumn);
    EXPECT_EQ(headerFormat(*viewer, EntryTable::nameColumn), HDF_SORTUP);
    clickHeader(*viewer, EntryTable::nameColumn);
    EXPECT_EQ(headerFormat(*viewer, EntryTable::nameColumn), HDF_SORTDOWN);
    // A text that begins another one sorts before it, so in descending order "docs/sub/one.txt"
    // precedes "docs/sub/", and "docs/long.txt" precedes "docs/".
    EXPECT_THAT(column(*viewer, EntryTable::nameColumn),
                ElementsAre(L"empty.txt", L"docs/sub/one.txt", L"docs/sub/", L"docs/long.txt",
                            L"docs/", L"caf\u00e9.txt", L"a.txt"));
}

// Ends the program's window as a user would and starts a new one on the same profile. WM_CLOSE
// comes first because closing stores the state, and the old object goes before the new one reads
// it.
void restart(std::unique_ptr<VedUzoDizuVurere>& viewer, Application& application) {
    SendMessageW(viewer->getHwnd(), WM_CLOSE, 0, 0);
    viewer.reset();
    drainMessages();
    Args args;
    viewer = std::make_unique<VedUzoDizuVurere>(&application, VedUzoDizuVurere::programName, args);
    // The viewer chooses the show command itself, which is how a stored maximised state comes
    // back; SW_SHOWNORMAL is only the wish passed in.
    ShowWindow(viewer->getHwnd(), viewer->startShowCommand(SW_SHOWNORMAL));
    drainMessages();
}

// Looks the command up in the submenus too and gives at most 127 characters. A command the menu
// lacks gives an empty text, which recentItems relies on to skip unused places.
std::wstring menuText(HMENU menu, UINT command) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, command, text, 128, MF_BYCOMMAND);
    return text;
}

TEST_F(ViewerTest, MenusNameTheShortcutsOfTheirCommands) {
    const HMENU menu = GetMenu(viewer->getHwnd());
    // The tab sets the shortcut apart from the label, and the ampersand marks the access key.
    EXPECT_EQ(menuText(menu, 101), L"Open(&O)...\tCtrl+O");
    EXPECT_EQ(menuText(menu, 102), L"Reload(&R)\tF5");
    EXPECT_EQ(menuText(menu, 120), L"Copy(&C)\tCtrl+C");
    EXPECT_EQ(menuText(menu, 121), L"Select All(&A)\tCtrl+A");
}

// The sizes of an icon group resource, as its directory lists them (256 is stored as 0).
std::vector<int> iconGroupSizes(const wchar_t* name) {
#pragma pack(push, 2)
    struct GroupEntry {
        BYTE width, height, colours, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, name, RT_GROUP_ICON);
    const auto* group = found == nullptr
                            ? nullptr
                            : static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    std::vector<int> sizes;
    if (group == nullptr) {
        return sizes;
    }
    const auto* entries = reinterpret_cast<const GroupEntry*>(group + 3);
    for (WORD index = 0; index < group[2]; ++index) {
        sizes.push_back(entries[index].width == 0 ? 256 : entries[index].width);
    }
    return sizes;
}

TEST_F(ViewerTest, TheWindowShowsTheProgramsOwnIconInEverySizeTheShellAsksFor) {
    EXPECT_THAT(iconGroupSizes(L"VEDUZODIZUVURERE"), ::testing::ElementsAre(16, 24, 32, 48, 256));
    const HICON own = LoadIconW(GetModuleHandleW(nullptr), L"VEDUZODIZUVURERE");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(viewer->getHwnd(), WM_GETICON, ICON_BIG, 0)),
              own);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(viewer->getHwnd(), WM_GETICON, ICON_SMALL, 0)),
              own);
}

TEST_F(ViewerTest, TheRowsMenuHasTheEntryCommandsGreyUntilEntriesCanBeTakenOut) {
    // No archive has been opened at this point, so there is no entry that commands 130 and 131
    // could take out.
    const HMENU rows = viewer->makeRowMenu();
    for (UINT command : {130u, 131u}) {
        EXPECT_NE(GetMenuState(rows, command, MF_BYCOMMAND) & MF_GRAYED, 0u) << command;
    }
    // A command the menu lacks would fail here as well, because GetMenuState then returns a value
    // with all bits set.
    for (UINT command : {120u, 121u, 103u}) {
        EXPECT_EQ(GetMenuState(rows, command, MF_BYCOMMAND) & MF_GRAYED, 0u) << command;
    }
    // A menu that is not assigned to a window is not freed with one, so the test destroys it.
    DestroyMenu(rows);
}

TEST_F(ViewerTest, TheColumnMenuChecksTheShownColumnsAndKeepsTheNameShown) {
    viewer->getColumnChooser().showColumn(EntryTable::sizeColumn, false);
    // Asks for something the chooser must refuse: the name column has to stay checked, greyed and
    // wider than zero.
    viewer->getColumnChooser().showColumn(EntryTable::nameColumn, false);
    const HMENU columns = viewer->getColumnChooser().makeMenu();
    ASSERT_EQ(GetMenuItemCount(columns), 9);
    // The CRC column starts hidden.
    for (int column = 0; column < 9; ++column) {
        const UINT state = GetMenuState(columns, column, MF_BYPOSITION);
        // Menu positions equal column numbers. Seven of the nine items are checked: the size
        // column was hidden above, the CRC column from the start.
        EXPECT_EQ((state & MF_CHECKED) != 0,
                  column != EntryTable::sizeColumn && column != EntryTable::crcColumn)
            << column;
    }
    EXPECT_NE(GetMenuState(columns, EntryTable::nameColumn, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_GT(SendMessageW(viewer->getListView().getHwnd(), LVM_GETCOLUMNWIDTH,
                           EntryTable::nameColumn, 0),
              0);
    DestroyMenu(columns);
}

// The File menu's recent archives, top to bottom.
std::vector<std::wstring> recentItems(VedUzoDizuVurere& viewer) {
    const HMENU file = GetSubMenu(GetMenu(viewer.getHwnd()), 0);
    std::vector<std::wstring> items;
    // Commands 300 to 307 are the eight places for recent archives, from the newest down.
    for (UINT command = 300; command < 308; ++command) {
        const std::wstring text = menuText(file, command);
        if (!text.empty()) {
            items.push_back(text);
        }
    }
    return items;
}

// A copy of a fixture under a name of its own, gone with the object.
class CopiedArchive {
public:
    CopiedArchive(const wchar_t* fixtureName, int number) {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        // The number alone tells copies apart, so two living objects must not share one. A file
        // left under the same name is overwritten.
        location = std::wstring(folder) + L"kav-recent-" + std::to_wstring(number) + L".zip";
        CopyFileW(fixture(fixtureName).c_str(), location.c_str(), FALSE);
    }
    ~CopiedArchive() { DeleteFileW(location.c_str()); }
    const std::wstring& path() const { return location; }

private:
    std::wstring location;
};

TEST_F(ViewerTest, TheOpenDialogOffersZipArchivesBeforeAllFiles) {
    const wchar_t* filter = nullptr;
    Args answer;
    answer.set(Key::filter, reinterpret_cast<ArgValue>(&filter));
    viewer->getFileDialog().getValues(answer);
    ASSERT_NE(filter, nullptr);
    std::vector<std::wstring> texts;
    for (const wchar_t* text = filter; *text != L'\0'; text += wcslen(text) + 1) {
        texts.push_back(text);
    }
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], L"ZIP archives");
    for (const wchar_t* pattern :
         {L"*.zip;", L"*.jar;", L"*.apk;", L"*.docx;", L"*.epub;", L";*.exe"}) {
        EXPECT_NE(texts[1].find(pattern), std::wstring::npos) << pattern;
    }
    EXPECT_EQ(texts[2], L"All files (*.*)");
    EXPECT_EQ(texts[3], L"*.*");
}

TEST_F(ViewerTest, FileMenuListsTheLastEightArchivesNewestFirstAcrossARestart) {
    std::vector<std::unique_ptr<CopiedArchive>> archives;
    for (int number = 0; number < 10; ++number) {
        archives.push_back(std::make_unique<CopiedArchive>(L"infozip-folders.zip", number));
        viewer->openFile(archives.back()->path().c_str());
        waitForSummary(*viewer);
    }
    // Opening one again moves it to the top.
    viewer->openFile(archives[5]->path().c_str());
    std::vector<std::wstring> expected;
    // Ten openings leave 9 down to 2, with 0 and 1 pushed out by the limit of eight. Opening 5
    // again moves it to the front without a second entry.
    for (int number : {5, 9, 8, 7, 6, 4, 3, 2}) {
        // The places are numbered from 1 with the digit as access key, so the first text begins
        // with "&1 ".
        expected.push_back(L"&" + std::to_wstring(expected.size() + 1) + L" " +
                           archives[number]->path());
    }
    // Read without waiting for a summary: the list is expected to change on opening, not when the
    // scan ends.
    EXPECT_EQ(recentItems(*viewer), expected);
    restart(viewer, application());
    EXPECT_EQ(recentItems(*viewer), expected);

    viewer->openFile(archives[0]->path().c_str());
    waitForSummary(*viewer);
    // Archive 0 has just taken the first place and moved 5 to the second, which is command 301.
    SendMessageW(viewer->getHwnd(), WM_COMMAND, 301, 0);
    EXPECT_EQ(windowText(viewer->getHwnd()), archives[5]->path() + L" - VedUzoDizuVurere");
}

TEST_F(ViewerTest, ARecentArchiveThatIsGoneSaysSoAndLeavesTheList) {
    // Number 20 keeps this copy's name apart from those numbered 0 to 9 in the test above.
    auto gone = std::make_unique<CopiedArchive>(L"infozip-folders.zip", 20);
    const std::wstring path = gone->path();
    viewer->openFile(path.c_str());
    waitForSummary(*viewer);
    // Deletes the file while its menu entry stays, so command 300 below leads to a missing
    // archive.
    gone.reset();
    MessageBoxCloser closer;
    SendMessageW(viewer->getHwnd(), WM_COMMAND, 300, 0);
    ASSERT_EQ(closer.boxes().size(), 1u);
    EXPECT_NE(closer.boxes()[0].text.find(path), std::wstring::npos);
    EXPECT_THAT(recentItems(*viewer), ElementsAre());
    // The entry must also be gone from the profile, or the new window would list it again.
    restart(viewer, application());
    EXPECT_TRUE(recentItems(*viewer).empty());
}

// LVM_GETSUBITEMRECT takes its input in the rectangle itself: the column in top, the wanted part
// in left. Row 0 is measured, so the list must have a row.
int columnRight(VedUzoDizuVurere& viewer, int columnIndex) {
    RECT cell{};
    cell.top = columnIndex;
    cell.left = LVIR_BOUNDS;
    SendMessageW(viewer.getListView().getHwnd(), LVM_GETSUBITEMRECT, 0,
                 reinterpret_cast<LPARAM>(&cell));
    return cell.right;
}

TEST_F(ViewerTest, OnAFirstStartTheColumnsFitTheWindow) {
    for (const wchar_t* geometry : {L"100 100 852 600", L"100 100 500 400"}) {
        viewer.reset();
        clearProfile();
        writeGeometry(geometry);
        Args args;
        viewer =
            std::make_unique<VedUzoDizuVurere>(&application(), VedUzoDizuVurere::programName, args);
        viewer->openFile(fixture(L"python-3000.zip").c_str());
        waitForSummary(*viewer);
        RECT client{};
        GetClientRect(viewer->getListView().getHwnd(), &client);
        // The last column shown at first is the ratio.
        EXPECT_LE(columnRight(*viewer, EntryTable::ratioColumn), client.right) << geometry;
        EXPECT_GT(columnRight(*viewer, EntryTable::ratioColumn), client.right * 9 / 10) << geometry;
    }
}

TEST_F(ViewerTest, ShortensThePathInTheMiddleToFitItsPart) {
    const std::wstring path = fixture(L"7z-deflate.zip");
    viewer->openFile(path.c_str());
    waitForSummary(*viewer);
    // At 1200 the whole path is expected to fit its part; at 400 it has to be cut.
    SetWindowPos(viewer->getHwnd(), nullptr, 0, 0, 1200, 500, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(statusText(*viewer, 0), path);
    SetWindowPos(viewer->getHwnd(), nullptr, 0, 0, 400, 500, SWP_NOMOVE | SWP_NOZORDER);
    const std::wstring shortened = statusText(*viewer, 0);
    EXPECT_NE(shortened.find(L"..."), std::wstring::npos) << shortened;
    // The start and the file name survive the cut, and the dots replace something between them.
    // "7z-deflate.zip" has 14 characters.
    EXPECT_EQ(shortened.substr(0, 3), path.substr(0, 3));
    EXPECT_EQ(shortened.substr(shortened.size() - 14), L"7z-deflate.zip");
    // The summary must still be there in its own part after the window has become narrow.
    EXPECT_FALSE(waitForSummary(*viewer).empty());
}

TEST_F(ViewerTest, ADpiChangeTakesTheSuggestedRectangleAndScalesColumnsAndMinimumSize) {
    // The list as wide as the window.
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_VIEW_FOLDER_PANE, 0);
    const HWND list = viewer->getListView().getHwnd();
    // Widths that still fit the window once scaled.
    for (int column = 1; column < EntryTable::ratioColumn; ++column) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, 40);
    }
    SendMessageW(list, LVM_SETCOLUMNWIDTH, EntryTable::nameColumn, 200);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, EntryTable::sizeColumn, 60);
    RECT suggested{50, 40, 50 + 1000, 40 + 700};
    SendMessageW(viewer->getHwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT window{};
    GetWindowRect(viewer->getHwnd(), &window);
    EXPECT_EQ(window.left, 50);
    EXPECT_EQ(window.top, 40);
    EXPECT_EQ(window.right - window.left, 1000);
    EXPECT_EQ(window.bottom - window.top, 700);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, EntryTable::nameColumn, 0), 300);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, EntryTable::sizeColumn, 0), 90);
    MINMAXINFO limits{};
    SendMessageW(viewer->getHwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 540);
    EXPECT_EQ(limits.ptMinTrackSize.y, 360);
    // The profile keeps widths at 96 dots per inch.
    SendMessageW(viewer->getHwnd(), WM_CLOSE, 0, 0);
    wchar_t widths[256] = {};
    DWORD size = sizeof widths;
    RegGetValueW(HKEY_CURRENT_USER, (profileKey() + L"\\Windows").c_str(), L"ColumnWidths",
                 RRF_RT_REG_SZ, nullptr, widths, &size);
    EXPECT_EQ(std::wstring(widths).substr(0, 4), L"200 ");
}

TEST_F(ViewerTest, CannotBeMadeSmallerThanItsMinimumSize) {
    SetWindowPos(viewer->getHwnd(), nullptr, 0, 0, 120, 40, SWP_NOMOVE | SWP_NOZORDER);
    RECT window{};
    GetWindowRect(viewer->getHwnd(), &window);
    // The limits are the minimum at 96 dots per inch, the same one that grows to 540 by 360 in the
    // test above.
    EXPECT_GE(window.right - window.left, 360);
    EXPECT_GE(window.bottom - window.top, 240);
}

TEST_F(ViewerTest, KeepsColumnsSortAndMaximisedStateBesideThePlacement) {
    // The list as wide as the window, here and after the restart.
    SendMessageW(viewer->getHwnd(), WM_COMMAND, IDM_VIEW_FOLDER_PANE, 0);
    viewer->openFile(fixture(L"7z-deflate.zip").c_str());
    waitForSummary(*viewer);
    SetWindowPos(viewer->getHwnd(), nullptr, 110, 90, 800, 500, SWP_NOZORDER);
    const HWND list = viewer->getListView().getHwnd();
    SendMessageW(list, LVM_SETCOLUMNWIDTH, EntryTable::nameColumn, 230);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, EntryTable::sizeColumn, 71);
    int order[] = {0, 4, 1, 2, 3, 5, 6, 7, 8};
    SendMessageW(list, LVM_SETCOLUMNORDERARRAY, 9, reinterpret_cast<LPARAM>(order));
    clickHeader(*viewer, EntryTable::sizeColumn);
    clickHeader(*viewer, EntryTable::sizeColumn);
    ShowWindow(viewer->getHwnd(), SW_MAXIMIZE);

    restart(viewer, application());
    EXPECT_TRUE(IsZoomed(viewer->getHwnd()));
    EXPECT_EQ(readGeometry(), L"110 90 800 500");
    const HWND restored = viewer->getListView().getHwnd();
    EXPECT_EQ(SendMessageW(restored, LVM_GETCOLUMNWIDTH, EntryTable::nameColumn, 0), 230);
    EXPECT_EQ(SendMessageW(restored, LVM_GETCOLUMNWIDTH, EntryTable::sizeColumn, 0), 71);
    int restoredOrder[9] = {};
    SendMessageW(restored, LVM_GETCOLUMNORDERARRAY, 9, reinterpret_cast<LPARAM>(restoredOrder));
    EXPECT_THAT(restoredOrder, ElementsAre(0, 4, 1, 2, 3, 5, 6, 7, 8));
    EXPECT_EQ(headerFormat(*viewer, EntryTable::sizeColumn), HDF_SORTDOWN);
    viewer->openFile(fixture(L"7z-deflate.zip").c_str());
    waitForSummary(*viewer);
    EXPECT_EQ(cell(*viewer, 0, EntryTable::nameColumn), L"docs/long.txt");

    ShowWindow(viewer->getHwnd(), SW_RESTORE);
    restart(viewer, application());
    EXPECT_FALSE(IsZoomed(viewer->getHwnd()));
}

int columnWidth(VedUzoDizuVurere& viewer, int column) {
    return static_cast<int>(
        SendMessageW(viewer.getListView().getHwnd(), LVM_GETCOLUMNWIDTH, column, 0));
}

TEST_F(ViewerTest, OnceAScanEndsTheNumberColumnsGrowToTheirWidestValueUnlessTheUserSetTheirWidth) {
    ZipTesting::CentralRecord large("six-gigabytes.bin", 0, 0xFFFFFFFF, 0xFFFFFFFF);
    large.extra = ZipTesting::zip64Extra({6000000000, 6000000000});
    ZipTesting::ZipArchiveBuilder builder;
    builder.entries({large});
    GeneratedArchive archive(builder.bytes());
    const int sizeWidth = columnWidth(*viewer, EntryTable::sizeColumn);
    const int nameWidth = columnWidth(*viewer, EntryTable::nameColumn);
    constexpr int usersWidth = 50;
    SendMessageW(viewer->getListView().getHwnd(), LVM_SETCOLUMNWIDTH, EntryTable::packedColumn,
                 usersWidth);
    viewer->openFile(archive.path().c_str());
    waitForSummary(*viewer);
    ASSERT_EQ(cell(*viewer, 0, EntryTable::sizeColumn), L"6,000,000,000");
    const int grown = columnWidth(*viewer, EntryTable::sizeColumn);
    EXPECT_GT(grown, sizeWidth);
    // The name column gives up the room the list lacks, and no more.
    EXPECT_GE(columnWidth(*viewer, EntryTable::nameColumn), nameWidth - (grown - sizeWidth));
    EXPECT_EQ(GetWindowLongW(viewer->getListView().getHwnd(), GWL_STYLE) & WS_HSCROLL, 0);
    EXPECT_EQ(columnWidth(*viewer, EntryTable::packedColumn), usersWidth);

    // The user's width is the user's at the next start too.
    restart(viewer, application());
    viewer->openFile(archive.path().c_str());
    waitForSummary(*viewer);
    EXPECT_EQ(columnWidth(*viewer, EntryTable::sizeColumn), grown);
    EXPECT_EQ(columnWidth(*viewer, EntryTable::packedColumn), usersWidth);
}

TEST_F(ViewerTest, SortsTypesAsTextWithTiesByName) {
    viewer->openFile(fixture(L"7z-deflate.zip").c_str());
    waitForSummary(*viewer);
    clickHeader(*viewer, EntryTable::typeColumn);
    const std::vector<std::wstring> types = column(*viewer, EntryTable::typeColumn);
    const std::vector<std::wstring> names = column(*viewer, EntryTable::nameColumn);
    for (std::size_t row = 1; row < types.size(); ++row) {
        // Neighbouring rows are compared under the user's locale. CSTR_LESS_THAN is 1, CSTR_EQUAL
        // 2 and CSTR_GREATER_THAN 3, so a result of at most CSTR_EQUAL means the rows are in
        // order.
        const int byType = CompareStringW(LOCALE_USER_DEFAULT, 0, types[row - 1].c_str(), -1,
                                          types[row].c_str(), -1);
        EXPECT_LE(byType, CSTR_EQUAL) << row;
        // Within one type the names must ascend as well.
        if (byType == CSTR_EQUAL) {
            EXPECT_LE(CompareStringW(LOCALE_USER_DEFAULT, 0, names[row - 1].c_str(), -1,
                                     names[row].c_str(), -1),
                      CSTR_EQUAL)
                << row;
        }
    }
}

} // namespace
} // namespace KAV::Test
