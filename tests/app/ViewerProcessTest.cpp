// The program itself, started as the shell starts it and driven from outside: its window, an
// archive named on its command line, File > Open, and its exit code.
#include "tests/app/ViewerProcess.h"
#include "entries/EntryTable.h"
#include "tests/app/ViewerProbe.h"
#include "tests/zip/ZipArchiveBuilder.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using KAV::EntryTable;

constexpr DWORD startTimeout = 20000;
constexpr DWORD listingTimeout = 30000;
// In a ZIP directory a 32-bit field with this value says that the real one is in a ZIP64 field, so
// no plain offset may be equal to it.
constexpr std::uint32_t allOnes = 0xFFFFFFFF;

// Stored files of zeros, as many as the archive's length needs; past 4 GiB with ZIP64 records.
struct LargeArchive {
    const wchar_t* name;
    int entries;
    // Used as both the packed and the unpacked size of an entry, since the data is stored.
    std::uint32_t entrySize;
    // The expected status text, in units of 1024: 10 entries of 120000000 bytes make 1200000000,
    // and divided by 1073741824 that is 1.12, shown as 1.1 GB.
    const wchar_t* summary;
};

// The total lengths fall below 2 GiB, between 2 and 4 GiB, and past 4 GiB, so offsets are tried
// that fit a signed 32-bit number, only an unsigned one, and neither.
const LargeArchive largeArchives[] = {
    {L"kav-1200mb.zip", 10, 120000000, L"10 files, 0 folders, 1.1 GB"},
    {L"kav-2500mb.zip", 20, 125000000, L"20 files, 0 folders, 2.3 GB"},
    {L"kav-6gb-zip64.zip", 30, 200000000, L"30 files, 0 folders, 5.6 GB"},
};
constexpr int summaryPart = 1;
constexpr int pathPart = 0;
// How soon a person's command must show its answer, however many rows are still arriving.
constexpr double answerMilliseconds = 150;

std::wstring fixture(const wchar_t* name) {
    return std::wstring(KAV_FIXTURES_FOLDER) + L"\\" + name;
}

// Milliseconds from a counter with an arbitrary start, so only the difference of two calls means
// anything. Multiplying by 1000.0 makes the arithmetic floating-point, which keeps fractions of a
// millisecond.
double now() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Writes the archive to a temporary file that goes with the object.
class TemporaryArchive {
public:
    // Failure is left in `written`, not thrown, so a test asserts it before it starts a viewer on
    // the path.
    TemporaryArchive(const wchar_t* name, const std::vector<ZipTesting::CentralRecord>& records)
        : location(ViewerProbe::temporaryFolder() + name) {
        ZipTesting::ZipArchiveBuilder builder;
        builder.entries(records);
        FILE* out = _wfopen(location.c_str(), L"wb");
        written = out != nullptr && std::fwrite(builder.bytes().data(), 1, builder.bytes().size(),
                                                out) == builder.bytes().size();
        // fclose stands before `written` in the condition so that the file is closed even after a
        // short write. Its own result counts as well, since buffered bytes may fail only when they
        // are flushed.
        written = out != nullptr && std::fclose(out) == 0 && written;
    }
    TemporaryArchive(const TemporaryArchive&) = delete;
    TemporaryArchive& operator=(const TemporaryArchive&) = delete;
    // Declare the archive ahead of the viewer that opens it: locals are destroyed in reverse
    // order, so the viewer's process is dealt with before its file is deleted.
    ~TemporaryArchive() { DeleteFileW(location.c_str()); }

    const std::wstring& path() const { return location; }
    bool written = false;

private:
    std::wstring location;
};

// `count` entries whose names average about 40 characters, as a source tree's do.
std::vector<ZipTesting::CentralRecord> longNamedEntries(int count) {
    const char* const words[] = {"src",       "include", "documentation", "tests",
                                 "resources", "images",  "localization"};
    const char* const extensions[] = {"c", "h", "txt", "html", "png", "json", "cpp", "md"};
    std::vector<ZipTesting::CentralRecord> records;
    records.reserve(count);
    for (int number = 0; number < count; ++number) {
        char name[96];
        // The two folders repeat after 49 entries, but the number keeps each name unique. Number
        // 10 takes words[3], words[1] and extensions[2], which gives
        // "tests/include/annual-report-000010.txt".
        std::snprintf(name, sizeof name, "%s/%s/annual-report-%06d.%s", words[number % 7],
                      words[number / 7 % 7], number, extensions[number % 8]);
        records.emplace_back(name);
    }
    return records;
}

// The process's dialog window from the moment it exists, before it is shown; null after
// `timeout` milliseconds.
HWND waitForDialogMade(DWORD processId, DWORD timeout) {
    const auto isDialog = [](HWND window) { return ViewerProbe::hasClass(window, L"#32770"); };
    const DWORD started = GetTickCount();
    HWND found = nullptr;
    // The unsigned difference stays right when the tick count wraps round to 0 during the wait.
    while (found == nullptr && GetTickCount() - started < timeout) {
        found = ViewerProbe::findProcessWindow(processId, isDialog);
        // One millisecond between looks, not the 20 of waitFor, because the caller times this wait
        // and a coarser step would be added to its result.
        Sleep(found == nullptr ? 1 : 0);
    }
    return found;
}

// Each case starts without the program's settings unless it says otherwise.
using ViewerProbe::Profile;
using ViewerProbe::profileKey;
using Viewer = ViewerProbe::ViewerProcess;

TEST(ViewerProcess, ShowsAWindowTitledAfterTheProgramAndExitsWithOne) {
    Viewer viewer(L"");
    ASSERT_NE(viewer.window, nullptr);
    EXPECT_EQ(ViewerProbe::windowText(viewer.window), L"VedUzoDizuVurere");
    EXPECT_TRUE(IsWindowVisible(viewer.window));
    // An ordinary close is expected to give exit code 1. A process that hangs gives -1 from
    // closeAndWait, so the two cannot be confused.
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, OpensTheArchiveNamedOnItsCommandLine) {
    // Spaces in both the folder's and the file's name make the quotes round the argument matter:
    // without them the path would be split into several arguments.
    const std::wstring folder = ViewerProbe::temporaryFolder() + L"kav viewer test";
    // A folder left by an earlier run will do, so the result is not looked at; the copy below
    // fails if there is no folder.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring archive = folder + L"\\an archive.zip";
    ASSERT_TRUE(CopyFileW(fixture(L"infozip-folders.zip").c_str(), archive.c_str(), FALSE));
    Viewer viewer(L"\"" + archive + L"\"");
    ASSERT_NE(viewer.window, nullptr);
    EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout),
              L"2 files, 2 folders, 2.3 KB");
    EXPECT_EQ(ViewerProbe::windowText(viewer.window), archive + L" - VedUzoDizuVurere");
    EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 4);
    EXPECT_EQ(viewer.closeAndWait(), 1);
    // A folder can be removed only when it is empty, so the file goes first, once the viewer has
    // ended.
    DeleteFileW(archive.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(ViewerProcess, WritesNothingToItsStandardOutput) {
    // TRUE makes both ends of the pipe inheritable, which the writer needs to be of use in the
    // child process.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, &inherited, 1 << 16));
    // The child gets the writing end only; the reading end stays with the test.
    SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
    {
        Viewer viewer(L"\"" + fixture(L"infozip-folders.zip") + L"\"", writer);
        // The test's own copy of the writing end has to go: while it is open the pipe never
        // reports its end, and the reading loop below would wait for ever.
        CloseHandle(writer);
        ASSERT_NE(viewer.window, nullptr);
        EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout),
                  L"2 files, 2 folders, 2.3 KB");
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
    std::string written;
    char buffer[256];
    DWORD got = 0;
    // By now the viewer has ended and its writing end is closed, so ReadFile hands over what is
    // left in the pipe and then fails, which ends the loop.
    while (ReadFile(reader, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        written.append(buffer, got);
    }
    CloseHandle(reader);
    EXPECT_EQ(written, "");
}

TEST(ViewerProcess, OpensAnArchiveThroughFileOpen) {
    Viewer viewer(L"");
    ASSERT_NE(viewer.window, nullptr);
    // Posted, not sent: a send would return only when the command's handler does, and that handler
    // may be busy with the dialog until it is answered, which is this test's own next job.
    PostMessageW(viewer.window, WM_COMMAND, 101, 0);
    HWND dialog = ViewerProbe::waitForProcessWindow(viewer.process.dwProcessId, L"#32770", nullptr,
                                                    startTimeout);
    ASSERT_NE(dialog, nullptr);
    HWND name = ViewerProbe::fileNameBox(dialog);
    ASSERT_NE(name, nullptr);
    const std::wstring archive = fixture(L"7z-deflate.zip");
    // The system carries the text of WM_SETTEXT to the other process, so a pointer into this one
    // will do.
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(archive.c_str()));
    // The same notification that the dialog gets from its button when it is clicked: the button's
    // id and BN_CLICKED in wParam, its handle in lParam.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout),
              L"5 files, 2 folders, 2.4 KB");
    EXPECT_EQ(ViewerProbe::windowText(viewer.window), archive + L" - VedUzoDizuVurere");
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, HelpVersionStaysOnScreenOncePainted) {
    Viewer viewer(L"");
    ASSERT_NE(viewer.window, nullptr);
    PostMessageW(viewer.window, WM_COMMAND, 111, 0);
    HWND popup = ViewerProbe::waitForProcessWindow(viewer.process.dwProcessId, L"#32770", nullptr,
                                                   startTimeout);
    ASSERT_NE(popup, nullptr);
    // A round trip through the popup's queue lets its first paint and the notifications it
    // sends be handled; then it is watched for as long as a hide could take to arrive.
    ASSERT_TRUE(ViewerProbe::answers(popup));
    const DWORD started = GetTickCount();
    // Looking once at the end would miss a popup that hides and comes back, so it is sampled every
    // 5 ms for half a second.
    while (GetTickCount() - started < 500) {
        ASSERT_TRUE(IsWindowVisible(popup)) << GetTickCount() - started << " ms";
        Sleep(5);
    }
    // The main window's answer shows that it has handled what was sent to it before, so the popup
    // is looked at once more after that.
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

HWND listOf(const Viewer& viewer) {
    return ViewerProbe::findChild(viewer.window, WC_LISTVIEWW);
}

// Presses the key and waits until the viewer has handled it.
// A key reaches the viewer through the display, which may be after the round trip that `press`
// waits for: the test waits for what the key does instead.
bool waitUntil(const std::function<bool()>& done) {
    constexpr DWORD keyEffectTimeout = 10000;
    return ViewerProbe::waitFor(keyEffectTimeout, done);
}

// Keys go to the window in front, as a person's do: one of the viewer's own windows, which a
// viewer just started may not have yet. When another program's window stays in front, the viewer
// is clicked on its status bar first, as a person would.
bool viewerInFront(const Viewer& viewer) {
    RECT area{};
    GetClientRect(viewer.window, &area);
    return ViewerProbe::bringProcessToFront(viewer.process.dwProcessId, viewer.window,
                                            POINT{area.right / 2, area.bottom - 3});
}

void press(const Viewer& viewer, const char* key) {
    ASSERT_TRUE(viewerInFront(viewer));
    ASSERT_TRUE(ViewerProbe::xdotool(std::string("key ") + key));
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
}

void type(const Viewer& viewer, const std::string& text) {
    ASSERT_TRUE(viewerInFront(viewer));
    ASSERT_TRUE(ViewerProbe::xdotool("type '" + text + "'"));
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
}

TEST(ViewerProcess, ArrowKeysMoveInTheListRightAfterAStartAndAfterAnotherWindow) {
    Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    press(viewer, "Down");
    press(viewer, "Down");
    // The first Down puts the focus on row 0 and the second moves it to row 1. If the list had no
    // keyboard focus after the start, there would be no focused row at all.
    EXPECT_TRUE(waitUntil([&] { return ViewerProbe::focusedRow(list) == 1; }));
    EXPECT_EQ(ViewerProbe::selectedRows(list), std::vector<int>{1});
    // Another window of the program takes the focus; the list gets it back afterwards.
    PostMessageW(viewer.window, WM_COMMAND, 111, 0);
    HWND popup = ViewerProbe::waitForProcessWindow(viewer.process.dwProcessId, L"#32770", nullptr,
                                                   startTimeout);
    ASSERT_NE(popup, nullptr);
    // Sent, so the popup has handled its close before the test starts to wait for the main window.
    SendMessageW(popup, WM_CLOSE, 0, 0);
    // The window manager gives the main window back its activation in its own time.
    ViewerProbe::waitFor(startTimeout, [&] { return GetForegroundWindow() == viewer.window; });
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
    // From row 1 the same key has to lead to row 2, which shows that the list kept its focused row
    // as well as getting the keyboard back.
    press(viewer, "Down");
    EXPECT_TRUE(waitUntil([&] { return ViewerProbe::focusedRow(list) == 2; }));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, AClickOnASizeCellSelectsItsRow) {
    Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    // The click lands in the size column, away from the name, so the test fails if only the name
    // of a row reacts to the mouse.
    ASSERT_TRUE(ViewerProbe::clickAt(
        list, ViewerProbe::middle(ViewerProbe::cellRect(list, 3, EntryTable::sizeColumn))));
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
    EXPECT_EQ(ViewerProbe::selectedRows(list), std::vector<int>{3});
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, OnAFirstStartTheColumnsFitTheRestoredWindow) {
    // A wide and a narrow placement, so that widths which happen to suit one of them cannot pass
    // for a fit.
    for (const wchar_t* geometry : {L"100 100 852 600", L"100 100 500 400"}) {
        // A placement kept by an earlier start, and no columns kept yet.
        RegDeleteTreeW(HKEY_CURRENT_USER, profileKey);
        const std::wstring windowsKey = std::wstring(profileKey) + L"\\Windows";
        // The size of a REG_SZ value is in bytes and includes the closing null: the 15 characters
        // of the first geometry make (15 + 1) * 2 = 32.
        RegSetKeyValueW(HKEY_CURRENT_USER, windowsKey.c_str(), L"Geometry", REG_SZ, geometry,
                        static_cast<DWORD>((wcslen(geometry) + 1) * sizeof(wchar_t)));
        // Profile::kept is needed here, because a fresh start would remove the geometry that was
        // just written.
        Viewer viewer(L"\"" + fixture(L"python-3000.zip") + L"\"", nullptr, Profile::kept);
        ASSERT_TRUE(viewer.waitForListing());
        const HWND list = listOf(viewer);
        RECT client{};
        GetClientRect(list, &client);
        // The last column shown at first is the ratio: it ends within the list, near its edge.
        const int right = ViewerProbe::cellRect(list, 0, EntryTable::ratioColumn).right;
        EXPECT_LE(right, client.right) << geometry;
        // The column may end neither past the edge nor far short of it. In a list 800 wide, 800 *
        // 9 / 10 is 720, so a right edge from 721 to 800 passes.
        EXPECT_GT(right, client.right * 9 / 10) << geometry;
        EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL, 0) << geometry;
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

void writeKeptValue(const wchar_t* subKey, const wchar_t* name, const std::wstring& text) {
    const std::wstring key = std::wstring(profileKey) + L"\\" + subKey;
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

RECT normalRectangle(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement.rcNormalPosition;
}

TEST(ViewerProcess, RestoresAWindowKeptAtTheScreensEdgeOrPartlyOffItButNotOneOffEveryScreen) {
    struct Kept {
        const wchar_t* geometry;
        RECT rect;
        bool restored;
    };
    const Kept placements[] = {
        {L"0 0 700 500", {0, 0, 700, 500}, true},
        {L"-5 -5 700 500", {-5, -5, 695, 495}, true},
        {L"-5000 -5000 700 500", {-5000, -5000, -4300, -4500}, false},
    };
    for (const Kept& kept : placements) {
        RegDeleteTreeW(HKEY_CURRENT_USER, profileKey);
        writeKeptValue(L"Windows", L"Geometry", kept.geometry);
        Viewer viewer(L"", nullptr, Profile::kept);
        ASSERT_NE(viewer.window, nullptr) << kept.geometry;
        const RECT placed = normalRectangle(viewer.window);
        EXPECT_EQ(EqualRect(&placed, &kept.rect) != 0, kept.restored)
            << kept.geometry << ": " << placed.left << " " << placed.top << " " << placed.right
            << " " << placed.bottom;
        EXPECT_NE(MonitorFromWindow(viewer.window, MONITOR_DEFAULTTONULL), nullptr);
        EXPECT_EQ(viewer.closeAndWait(), 1) << kept.geometry;
    }
}

// A value the C library's iswdigit takes for a number that no conversion reads once made the
// viewer's parsing loop run until memory ran out, at every start.
TEST(ViewerProcess, StartsAndListsWithADamagedKeptValue) {
    RegDeleteTreeW(HKEY_CURRENT_USER, profileKey);
    for (const wchar_t* value : {L"ColumnWidths", L"ColumnOrder", L"Sort", L"HiddenColumns"}) {
        writeKeptValue(L"Windows", value, L"120 \u00b2");
    }
    Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"", nullptr, Profile::kept);
    ASSERT_NE(viewer.window, nullptr);
    EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout),
              L"5 files, 2 folders, 2.4 KB");
    EXPECT_GT(SendMessageW(listOf(viewer), LVM_GETCOLUMNWIDTH, EntryTable::sizeColumn, 0), 0);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, TheSelectionAndFocusStayWithTheirEntriesAcrossASort) {
    Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    auto clickRow = [&](int row, const char* modifier) {
        ASSERT_TRUE(ViewerProbe::clickAt(
            list, ViewerProbe::middle(ViewerProbe::cellRect(list, row, 0)), 1, modifier));
        ASSERT_TRUE(ViewerProbe::answers(viewer.window));
    };
    clickRow(1, nullptr);
    clickRow(3, "ctrl");
    // The click reaches the list through the display, which may be after the round trip.
    waitUntil([&] { return ViewerProbe::selectedRows(list) == std::vector<int>{1, 3}; });
    ASSERT_EQ(ViewerProbe::selectedRows(list), (std::vector<int>{1, 3}));
    ASSERT_EQ(ViewerProbe::cellText(list, 1, 0), L"caf\u00e9.txt");
    ASSERT_EQ(ViewerProbe::cellText(list, 3, 0), L"docs/long.txt");
    for (bool descending : {false, true}) {
        // Two clicks, not a double click.
        Sleep(descending ? GetDoubleClickTime() + 50 : 0);
        ASSERT_TRUE(ViewerProbe::clickHeaderItem(list, EntryTable::sizeColumn));
        ASSERT_TRUE(ViewerProbe::answers(viewer.window));
        std::vector<std::wstring> names;
        for (int row : ViewerProbe::selectedRows(list)) {
            names.push_back(ViewerProbe::cellText(list, row, 0));
        }
        EXPECT_EQ(names, descending
                             ? (std::vector<std::wstring>{L"docs/long.txt", L"caf\u00e9.txt"})
                             : (std::vector<std::wstring>{L"caf\u00e9.txt", L"docs/long.txt"}));
        EXPECT_EQ(ViewerProbe::cellText(list, ViewerProbe::focusedRow(list), 0), L"docs/long.txt");
    }
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// A person opens another archive while 300,000 rows are still coming in: the viewer starts on the
// Open dialog before a person would notice a wait, and once it is answered the status bar names
// the new archive. Wine itself takes 100 ms or more to build the dialog on an idle viewer, so the
// time is taken to the dialog's window being made, and the dialog is then awaited on screen.
TEST(ViewerProcess, AnswersFileOpenAtOnceWhileALargeListingArrives) {
    TemporaryArchive large(L"kav-300000-entries.zip", longNamedEntries(300000));
    ASSERT_TRUE(large.written);
    Viewer viewer(L"\"" + large.path() + L"\"");
    ASSERT_NE(viewer.window, nullptr);
    HWND statusBar = ViewerProbe::findChild(viewer.window, STATUSCLASSNAMEW);
    ViewerProbe::waitFor(listingTimeout, [&] { return ViewerProbe::rowCount(viewer.window) > 0; });
    // The window answers once it has drawn its first rows, which costs Wine some 100 ms by
    // itself; the rows that keep coming after that must not hold a person up.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(viewer.window, WM_NULL, 0, 0, SMTO_NORMAL, listingTimeout, &answer);

    // The clock starts before the command is posted, so the time spent in the viewer's queue
    // behind arriving rows is counted. That is the wait a person would feel.
    const double posted = now();
    PostMessageW(viewer.window, WM_COMMAND, 101, 0);
    const bool made = waitForDialogMade(viewer.process.dwProcessId, startTimeout) != nullptr;
    // Taken before any assertion or further wait, so that nothing but the search for the dialog is
    // in the measured time.
    const double answered = now() - posted;
    ASSERT_TRUE(made);
    EXPECT_LE(answered, answerMilliseconds);
    HWND dialog = ViewerProbe::waitForProcessWindow(viewer.process.dwProcessId, L"#32770", nullptr,
                                                    startTimeout);
    ASSERT_NE(dialog, nullptr);
    // The summary stays empty while a listing runs. If it is already there, the viewer was idle
    // when it was asked and the time measured above proves nothing, so the test fails instead of
    // passing by luck.
    ASSERT_TRUE(ViewerProbe::statusPart(statusBar, summaryPart).empty())
        << "the listing ended before the dialog showed";
    EXPECT_EQ(ViewerProbe::windowText(dialog), L"Open");

    HWND name = ViewerProbe::fileNameBox(dialog);
    ASSERT_NE(name, nullptr);
    const std::wstring small = fixture(L"7z-deflate.zip");
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(small.c_str()));
    // Posted to the button itself, so the test does not hang on the dialog's closing; the next
    // line waits for the window to be gone.
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ViewerProbe::waitFor(listingTimeout, [&] { return !IsWindow(dialog); });
    // Once the dialog has gone, the status bar names the archive chosen in it.
    ViewerProbe::waitFor(listingTimeout,
                         [&] { return ViewerProbe::statusPart(statusBar, pathPart) == small; });
    EXPECT_EQ(ViewerProbe::statusPart(statusBar, pathPart), small);
    EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout),
              L"5 files, 2 folders, 2.4 KB");
    // 5 files and 2 folders make 7 rows, so none of the large archive's rows may be left or arrive
    // late.
    EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 7);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Seeking past the end of a file is allowed, and the write then extends it, which is how the gaps
// between headers come about. A write that is cut short counts as a failure.
bool writeAt(HANDLE file, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
    LARGE_INTEGER place;
    place.QuadPart = static_cast<LONGLONG>(offset);
    DWORD written = 0;
    return SetFilePointerEx(file, place, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Each entry's local header with a hole where its data of zeros would be, so the file takes a
// few kilobytes of disk; then the directory, whose offsets past 4 GiB are in ZIP64 fields.
bool writeLargeArchive(const std::wstring& path, const LargeArchive& layout) {
    // Nobody else can open the file while this handle is open, so it has to be closed before a
    // viewer is started on it. A file left by an earlier run is replaced.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool written = true;
    ZipTesting::ZipArchiveBuilder directory;
    std::uint64_t offset = 0;
    const std::uint32_t size = layout.entrySize;
    for (int number = 0; number < layout.entries; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "part-%03d.bin", number);
        ZipTesting::CentralRecord record{name, 0, size, size};
        // The comparison is strict because an offset of exactly 0xFFFFFFFF would be read as the
        // ZIP64 marker. With entries of 200000000 bytes, number 21 starts near 4200000000 and
        // still fits, while number 22 starts near 4400000000 and needs the extra field.
        record.localHeaderOffset = offset < allOnes ? static_cast<std::uint32_t>(offset) : allOnes;
        if (offset >= allOnes) {
            record.extra = ZipTesting::zip64Extra({offset});
        }
        directory.central(record);
        ZipTesting::ZipArchiveBuilder local;
        local.local({name, 0, "", size});
        // After one failure nothing more is written, but the loop runs on and the result stays
        // false.
        written = written && writeAt(file, offset, local.bytes());
        // Steps over the header just written and over the data that is not: the second entry of
        // the first archive starts at 120000000 plus the length of one local header.
        offset += local.bytes().size() + size;
    }
    ZipTesting::EndRecord end;
    // After the loop `offset` is just past the last entry's data, which is where the directory
    // goes.
    end.directoryOffset = offset < allOnes ? static_cast<std::uint32_t>(offset) : allOnes;
    if (offset >= allOnes) {
        ZipTesting::Zip64EndRecords records;
        records.directoryOffset = offset;
        // The ZIP64 record follows the central records, so its place has to be worked out before
        // zip64End adds to the same builder; afterwards bytes() would be longer and the offset
        // wrong.
        records.recordOffset = offset + directory.bytes().size();
        directory.zip64End(records);
        // The entry count is a 16-bit field, so its marker is 0xFFFF; together with the directory
        // size and offset it sends the reader to the ZIP64 record for the real values.
        end.entries = 0xFFFF;
        end.directorySize = allOnes;
    }
    // The central records, the ZIP64 records if there are any, and the end record are in one
    // builder and go out in a single write. Since this lies past the last gap, it also gives the
    // file its full length.
    written = written && writeAt(file, offset, directory.end(end).bytes());
    CloseHandle(file);
    return written;
}

TEST(ViewerProcess, ListsArchivesOfGigabytes) {
    for (const LargeArchive& layout : largeArchives) {
        const std::wstring archive = ViewerProbe::temporaryFolder() + layout.name;
        ASSERT_TRUE(writeLargeArchive(archive, layout));
        {
            Viewer viewer(L"\"" + archive + L"\"");
            ASSERT_NE(viewer.window, nullptr);
            EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout), layout.summary);
            EXPECT_EQ(ViewerProbe::rowCount(viewer.window), layout.entries);
            EXPECT_EQ(viewer.closeAndWait(), 1);
        }
        // The block above has ended the viewer by now, so the file is no longer open in it when it
        // is deleted.
        DeleteFileW(archive.c_str());
    }
}

TEST(ViewerProcess, SaysACutArchiveIsIncomplete) {
    Viewer viewer(L"\"" + fixture(L"truncated-mid-header.zip") + L"\"");
    ASSERT_NE(viewer.window, nullptr);
    EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout),
              L"2 files, 1 folder, 10 bytes; incomplete: the archive ends before its directory");
    // The 2 files and 1 folder found before the cut are still listed: an incomplete archive shows
    // what could be read of it, not an empty list.
    EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 3);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// The bar draws a part's text inside its sunken edge, a few pixels in.
constexpr int statusTextInset = 5;

TEST(ViewerProcess, TheIncompleteArchivesSummaryIsShownWholeAndThePathShortenedFirst) {
    const std::wstring archive = fixture(L"truncated-mid-header.zip");
    Viewer viewer(L"\"" + archive + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND statusBar = ViewerProbe::findChild(viewer.window, STATUSCLASSNAMEW);
    const HWND list = listOf(viewer);
    // The list measures in the font the bar draws with.
    ASSERT_EQ(SendMessageW(statusBar, WM_GETFONT, 0, 0), SendMessageW(list, WM_GETFONT, 0, 0));
    for (int width : {960, 700, 560}) {
        SetWindowPos(viewer.window, nullptr, 0, 0, width, 600, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(ViewerProbe::answers(viewer.window));
        const std::wstring summary = ViewerProbe::statusPart(statusBar, summaryPart);
        EXPECT_EQ(
            summary,
            L"2 files, 1 folder, 10 bytes; incomplete: the archive ends before its directory");
        const RECT part = ViewerProbe::statusPartRect(statusBar, summaryPart);
        EXPECT_LE(ViewerProbe::stringWidth(list, summary) + statusTextInset, part.right - part.left)
            << width;
        // The path gives up its room: whole where it fits, else shortened in the middle.
        const std::wstring path = ViewerProbe::statusPart(statusBar, pathPart);
        if (path != archive) {
            EXPECT_NE(path.find(L"...\\truncated-mid-header.zip"), std::wstring::npos)
                << width << ": " << path;
        }
    }
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, ExitsPromptlyWhenClosedDuringAScan) {
    std::vector<ZipTesting::CentralRecord> records;
    for (int number = 0; number < 100000; ++number) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "many/%06d.txt", number);
        records.emplace_back(entry);
    }
    ZipTesting::ZipArchiveBuilder builder;
    builder.entries(records);
    const std::wstring archive = ViewerProbe::temporaryFolder() + L"kav-many-entries.zip";
    FILE* out = _wfopen(archive.c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(builder.bytes().data(), 1, builder.bytes().size(), out);
    std::fclose(out);
    // The closes fall at different points of the work: as soon as the window is found, shortly
    // after, and later. No summary is awaited, since that would let the scan finish first.
    for (DWORD delay : {0, 50, 200}) {
        Viewer viewer(L"\"" + archive + L"\"");
        ASSERT_NE(viewer.window, nullptr);
        Sleep(delay);
        // closeAndWait gives up after 10 seconds with -1, so a viewer that is held up by its scan
        // fails here, with the delay in the message.
        EXPECT_EQ(viewer.closeAndWait(), 1) << delay;
    }
    DeleteFileW(archive.c_str());
}

} // namespace

namespace {

// Empty when the clipboard cannot be opened or holds no Unicode text, so a caller can simply try
// again. The text is copied because the memory belongs to the clipboard and must not be used after
// it is closed.
std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) {
        return text;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

std::vector<std::wstring> linesOf(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos;
         start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST(ViewerProcess, CtrlAThenCtrlCPutsEveryRowOnTheClipboardUnderItsColumnTitles) {
    Viewer viewer(L"\"" + fixture(L"python-3000.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    const int rows = ViewerProbe::rowCount(viewer.window);
    ASSERT_EQ(rows, 3006);
    press(viewer, "ctrl+a");
    EXPECT_TRUE(waitUntil([&] { return SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == rows; }));
    press(viewer, "ctrl+c");
    // Read before the viewer ends: the clipboard loses its owner's text then.
    std::vector<std::wstring> lines;
    // The copy may not have reached the clipboard yet, or another program may have it open, so it
    // is read again until there is one line for each row and one for the titles: 3006 + 1 = 3007.
    // The last lines read stay in `lines` for the checks below.
    waitUntil([&] { return (lines = linesOf(clipboardText())).size() == rows + 1u; });
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows) + 1);
    // The CRC column is hidden until chosen.
    EXPECT_EQ(lines[0], L"Filename\tEnc\tLastModified\tType\tSize\tPacked\tMethod\tRatio");
    std::wstring second;
    // The expected line is put together from the cells the list itself shows, joined by tabs, so
    // it follows the eight visible columns whatever the first row is.
    for (int column = 0; column < 8; ++column) {
        second += (column == 0 ? L"" : L"\t") + ViewerProbe::cellText(list, 0, column);
    }
    EXPECT_EQ(lines[1], second);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, TypingTheFirstLettersOfANameMovesTheFocusToIt) {
    TemporaryArchive archive(
        L"kav-typing.zip",
        {ZipTesting::CentralRecord("alpha.txt"), ZipTesting::CentralRecord("Area/"),
         ZipTesting::CentralRecord("zeta.txt"), ZipTesting::CentralRecord("readme.txt"),
         ZipTesting::CentralRecord("Reader/"), ZipTesting::CentralRecord("real.bin")});
    ASSERT_TRUE(archive.written);
    Viewer viewer(L"\"" + archive.path() + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    int first = -1;
    for (int row = 0; row < ViewerProbe::rowCount(viewer.window) && first < 0; ++row) {
        const std::wstring name = ViewerProbe::cellText(list, row, 0);
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), 3, L"rea", 3) ==
            CSTR_EQUAL) {
            first = row;
        }
    }
    ASSERT_GE(first, 0);
    type(viewer, "rea");
    EXPECT_TRUE(waitUntil([&] { return ViewerProbe::focusedRow(list) == first; }));
    EXPECT_EQ(ViewerProbe::selectedRows(list), std::vector<int>{first});
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, F5ListsTheArchiveAgain) {
    const std::wstring path = ViewerProbe::temporaryFolder() + L"kav-reloaded.zip";
    ASSERT_TRUE(CopyFileW(fixture(L"infozip-folders.zip").c_str(), path.c_str(), FALSE));
    Viewer viewer(L"\"" + path + L"\"");
    ASSERT_NE(viewer.window, nullptr);
    ASSERT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout),
              L"2 files, 2 folders, 2.3 KB");
    // Replaces the file under the same path while the viewer still shows the old listing; this
    // works only if the viewer does not keep the archive locked against writing.
    ASSERT_TRUE(CopyFileW(fixture(L"7z-deflate.zip").c_str(), path.c_str(), FALSE));
    press(viewer, "F5");
    EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout),
              L"5 files, 2 folders, 2.4 KB");
    EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 7);
    EXPECT_EQ(viewer.closeAndWait(), 1);
    DeleteFileW(path.c_str());
}

} // namespace

namespace {

// Right-clicks the middle of the rectangle of the window's client area and waits for the menu. A
// person whose click brought nothing clicks again: under load a click can come before the window
// takes the mouse, so it is tried a few times, each time saying what was there.
HWND rightClickForMenu(const Viewer& viewer, HWND window, const RECT& rect) {
    constexpr int tries = 3;
    constexpr DWORD menuTimeout = 5000;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (!ViewerProbe::waitForFront(viewer.process.dwProcessId) ||
            !ViewerProbe::clickAt(window, ViewerProbe::middle(rect), 3)) {
            return nullptr;
        }
        const HWND menu = ViewerProbe::waitForProcessWindow(viewer.process.dwProcessId, L"#32768",
                                                            nullptr, menuTimeout);
        if (menu != nullptr) {
            return menu;
        }
        std::fprintf(stderr, "no menu after right click %d\n", attempt + 1);
    }
    return nullptr;
}

RECT headerItemRect(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT item{};
    // The system does not carry this message's rectangle across processes, so it has to pass
    // through memory in the viewer's process.
    ViewerProbe::sendWithBuffer(header, HDM_GETITEMRECT, column, &item, sizeof item);
    // The rectangle comes in the header's coordinates but the click is aimed at the list. A RECT
    // is two points in a row, hence the count of 2.
    MapWindowPoints(header, list, reinterpret_cast<POINT*>(&item), 2);
    return item;
}

TEST(ViewerProcess, TheHeadersMenuHidesAndShowsAColumnAndTheChoiceOutlivesTheProgram) {
    {
        Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"");
        ASSERT_TRUE(viewer.waitForListing());
        const HWND list = listOf(viewer);
        // Without this check, a column that was hidden from the start would let the first half of
        // the test pass for nothing.
        ASSERT_GT(SendMessageW(list, LVM_GETCOLUMNWIDTH, EntryTable::encryptionColumn, 0), 0);
        ASSERT_NE(
            rightClickForMenu(viewer, list, headerItemRect(list, EntryTable::encryptionColumn)),
            nullptr);
        // The key goes to the open menu and picks the entry of the Enc column.
        press(viewer, "e");
        EXPECT_TRUE(waitUntil([&] {
            return SendMessageW(list, LVM_GETCOLUMNWIDTH, EntryTable::encryptionColumn, 0) == 0;
        }));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
    // The first viewer has exited by now, so the choice can only have come from the kept settings.
    // A fresh profile would bring the column back.
    Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"", nullptr, Profile::kept);
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, EntryTable::encryptionColumn, 0), 0);
    // The hidden column has no width and so nothing to click on; the menu is opened from the first
    // column instead.
    ASSERT_NE(rightClickForMenu(viewer, list, headerItemRect(list, 0)), nullptr);
    press(viewer, "e");
    EXPECT_TRUE(waitUntil([&] {
        return SendMessageW(list, LVM_GETCOLUMNWIDTH, EntryTable::encryptionColumn, 0) > 0;
    }));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerProcess, TheRowsMenuSelectsAll) {
    Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    ASSERT_NE(rightClickForMenu(viewer, list, ViewerProbe::cellRect(list, 2, 0)), nullptr);
    press(viewer, "a");
    // All 5 files and 2 folders of the fixture, and not only the row that was clicked.
    EXPECT_TRUE(waitUntil([&] { return SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 7; }));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

} // namespace

namespace {

TEST(ViewerProcess, AltEnterShowsTheArchivesProperties) {
    Viewer viewer(L"\"" + fixture(L"infozip-comment.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    press(viewer, "alt+Return");
    HWND popup = ViewerProbe::waitForProcessWindow(viewer.process.dwProcessId, L"#32770", nullptr,
                                                   startTimeout);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ViewerProbe::windowText(popup), L"Properties");
    // WM_GETTEXT, which the system carries across processes; GetWindowText would not ask.
    wchar_t buffer[4096] = {};
    // 4096 is the buffer's length in characters and includes the closing null, so a longer text is
    // cut and still ends properly.
    SendMessageW(ViewerProbe::findChild(popup, L"Edit"), WM_GETTEXT, 4096,
                 reinterpret_cast<LPARAM>(buffer));
    const std::wstring text = buffer;
    EXPECT_NE(text.find(L"Comment:\r\nAn archive comment"), std::wstring::npos) << text;
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

} // namespace

namespace {

TEST(ViewerProcess, CtrlFThenTypingFiltersTheNamesAndEscClearsTheFilter) {
    Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    press(viewer, "ctrl+f");
    type(viewer, "DOCS/");
    EXPECT_TRUE(waitUntil([&] { return ViewerProbe::rowCount(viewer.window) == 4; }));
    EXPECT_EQ(ViewerProbe::cellText(list, 0, 0), L"docs/");
    HWND statusBar = ViewerProbe::findChild(viewer.window, STATUSCLASSNAMEW);
    EXPECT_EQ(ViewerProbe::statusPart(statusBar, 1), L"4 of 7 shown; 5 files, 2 folders, 2.4 KB");
    press(viewer, "Escape");
    EXPECT_TRUE(waitUntil([&] { return ViewerProbe::rowCount(viewer.window) == 7; }));
    EXPECT_EQ(ViewerProbe::statusPart(statusBar, 1), L"5 files, 2 folders, 2.4 KB");
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

} // namespace

namespace {

MINMAXINFO minimumSize(HWND window) {
    // The system carries this message's record across processes itself.
    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    return limits;
}

TEST(ViewerProcess, At144DotsPerInchTheMinimumSizeAndTheKeptColumnsThatStillFitScale) {
    constexpr int keptWidth = 40;
    {
        // Closing keeps the columns, at 96 dots per inch: narrow ones, which fit at 144 too.
        Viewer viewer(L"");
        ASSERT_NE(viewer.window, nullptr);
        EXPECT_EQ(minimumSize(viewer.window).ptMinTrackSize.x, 360);
        for (int column = 0; column < EntryTable::columnCount - 1; ++column) {
            SendMessageW(listOf(viewer), LVM_SETCOLUMNWIDTH, column, keptWidth);
        }
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
    ViewerProbe::ScreenDpi screen(144);
    Viewer viewer(L"", nullptr, Profile::kept);
    ASSERT_NE(viewer.window, nullptr);
    const MINMAXINFO limits = minimumSize(viewer.window);
    EXPECT_EQ(limits.ptMinTrackSize.x, 540);
    EXPECT_EQ(limits.ptMinTrackSize.y, 360);
    EXPECT_EQ(SendMessageW(listOf(viewer), LVM_GETCOLUMNWIDTH, 1, 0), MulDiv(keptWidth, 3, 2));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// The list draws a cell's text a few pixels in from the column's edges, a title a few more.
constexpr int cellTextInset = 6;
constexpr int titleInset = 12;

const wchar_t* const columnTitles[] = {L"Filename", L"Enc",    L"LastModified", L"Type", L"Size",
                                       L"Packed",   L"Method", L"Ratio",        L"CRC"};

// Every cell but the names shows its text whole, every title too, and the list does not scroll
// sideways.
void expectNothingCut(HWND list, const std::string& where) {
    EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL, 0) << where;
    RECT client{};
    GetClientRect(list, &client);
    int total = 0;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < EntryTable::columnCount; ++column) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        total += width;
        if (column == EntryTable::nameColumn || width == 0) {
            continue;
        }
        const std::wstring title = columnTitles[column];
        EXPECT_LE(ViewerProbe::stringWidth(list, title) + titleInset, width)
            << where << ": title " << column;
        for (int row = 0; row < rows; ++row) {
            const std::wstring text = ViewerProbe::cellText(list, row, column);
            if (!text.empty()) {
                EXPECT_LE(ViewerProbe::stringWidth(list, text) + cellTextInset, width)
                    << where << ": row " << row << " column " << column;
            }
        }
    }
    std::string widths;
    for (int column = 0; column < EntryTable::columnCount; ++column) {
        widths += " " + std::to_string(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
    }
    EXPECT_LE(total, client.right) << where << ": widths" << widths;
}

// Names deep and long, a folder, an encrypted entry, sizes up to a megabyte, or else up to 6 GB.
std::vector<ZipTesting::CentralRecord> sizedEntries(bool gigabytes) {
    using ZipTesting::CentralRecord;
    std::vector<CentralRecord> records{
        CentralRecord("documents/"),
        CentralRecord("documents/reports/annual/2026/a-rather-long-report-name-for-the-year.txt", 0,
                      1008000, 1000),
        CentralRecord("images/large.bin", 0, 99000, 98000),
        CentralRecord("secret.txt", 1, 700, 650),
    };
    records[1].method = 8;
    records[3].method = 93;
    if (gigabytes) {
        records[2].uncompressedSize = records[2].compressedSize = allOnes;
        records[2].extra = ZipTesting::zip64Extra({6000000000, 6000000000});
    }
    return records;
}

TEST(ViewerProcess, ColumnsShowTheirTextsWholeAt96And144DotsPerInch) {
    TemporaryArchive small(L"kav-sized-entries.zip", sizedEntries(false));
    TemporaryArchive large(L"kav-6gb-entry.zip", sizedEntries(true));
    ASSERT_TRUE(small.written && large.written);
    struct Start {
        const char* name;
        DWORD dpi;
        Profile profile;
        const TemporaryArchive& archive;
        const wchar_t* largestSize;
    };
    // The last start takes the profile the one before it kept at 96 dots per inch. The list is
    // as wide as the window: the folder pane is hidden.
    const Start starts[] = {
        {"fresh at 96", 96, Profile::freshWithoutPane, large, L"6,000,000,000"},
        {"fresh at 144", 144, Profile::freshWithoutPane, small, L"99,000"},
        {"kept at 96", 96, Profile::freshWithoutPane, large, L"6,000,000,000"},
        {"kept at 96, then at 144", 144, Profile::kept, small, L"99,000"},
    };
    for (const Start& start : starts) {
        ViewerProbe::ScreenDpi screen(start.dpi);
        Viewer viewer(L"\"" + start.archive.path() + L"\"", nullptr, start.profile);
        ASSERT_TRUE(viewer.waitForListing()) << start.name;
        const HWND list = listOf(viewer);
        EXPECT_EQ(ViewerProbe::cellText(list, 2, EntryTable::sizeColumn), start.largestSize)
            << start.name;
        expectNothingCut(list, start.name);
        EXPECT_EQ(viewer.closeAndWait(), 1) << start.name;
    }
}

} // namespace

namespace {

// The window with the keyboard focus in the window's thread, read from this process.
HWND focusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// The main window in front, or given the keyboard as a person would when it is not: by a click on
// its status bar, which takes no focus of its own (Wine at times names no window in front).
bool inFront(const Viewer& viewer) {
    RECT area{};
    GetClientRect(viewer.window, &area);
    return ViewerProbe::bringToFront(viewer.window, POINT{area.right / 2, area.bottom - 3}) &&
           ViewerProbe::waitForFront(viewer.process.dwProcessId);
}

// Properties (Alt+Enter) and Help > Version (by the menu's keys) open with nothing of their text
// selected, and Esc closes them.
TEST(ViewerProcess, EscClosesPropertiesAndVersionWhichOpenWithNothingSelected) {
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        // Whether nothing of what the popup shows is selected.
        std::function<bool(HWND popup)> nothingSelected;
    };
    const Case cases[] = {
        {"Properties",
         {"alt+Return"},
         [](HWND popup) {
             const auto range = static_cast<DWORD>(
                 SendMessageW(ViewerProbe::findChild(popup, L"Edit"), EM_GETSEL, 0, 0));
             return LOWORD(range) == HIWORD(range);
         }},
        {"Version",
         {"alt+h", "v"},
         [](HWND popup) {
             return SendMessageW(ViewerProbe::findChild(popup, WC_LISTVIEWW), LVM_GETSELECTEDCOUNT,
                                 0, 0) == 0;
         }},
    };
    Viewer viewer(L"\"" + fixture(L"infozip-comment.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        ASSERT_TRUE(inFront(viewer));
        for (const char* key : example.keys) {
            press(viewer, key);
        }
        HWND popup = ViewerProbe::waitForProcessWindow(viewer.process.dwProcessId, L"#32770",
                                                       nullptr, startTimeout);
        ASSERT_NE(popup, nullptr);
        // The dialog manager gives a child the focus once the popup is active.
        ASSERT_TRUE(waitUntil([&] {
            const HWND focus = focusOf(popup);
            return focus != nullptr && GetParent(focus) == popup;
        }));
        ASSERT_TRUE(ViewerProbe::answers(popup));
        EXPECT_TRUE(example.nothingSelected(popup));
        // A person whose popup is not in front clicks it first, near its top edge.
        RECT area{};
        GetClientRect(popup, &area);
        ASSERT_TRUE(ViewerProbe::bringToFront(popup, POINT{area.right / 2, 2}));
        ASSERT_TRUE(ViewerProbe::xdotool("key Escape"));
        EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(popup); }));
        // The next case starts with the main window in front.
        SendMessageW(popup, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Tab and F6 go round the filter box, the folder pane and the list; Shift goes the other way.
TEST(ViewerProcess, TabAndF6MoveBetweenTheFilterBoxThePaneAndTheList) {
    Viewer viewer(L"\"" + fixture(L"7z-deflate.zip") + L"\"");
    ASSERT_TRUE(viewer.waitForListing());
    const HWND list = listOf(viewer);
    const HWND filter = ViewerProbe::findChild(viewer.window, L"Edit");
    const HWND tree = ViewerProbe::findChild(viewer.window, WC_TREEVIEWW);
    ASSERT_TRUE(inFront(viewer));
    ASSERT_TRUE(waitUntil([&] { return focusOf(viewer.window) == list; }));
    press(viewer, "Tab");
    EXPECT_TRUE(waitUntil([&] { return focusOf(viewer.window) == filter; }));
    type(viewer, "docs/");
    EXPECT_TRUE(waitUntil([&] { return ViewerProbe::rowCount(viewer.window) == 4; }));
    const struct {
        const char* key;
        HWND focus;
    } steps[] = {{"Tab", tree},         {"Tab", list},       {"shift+Tab", tree},
                 {"shift+Tab", filter}, {"shift+Tab", list}, {"F6", filter},
                 {"F6", tree},          {"F6", list},        {"shift+F6", tree}};
    for (const auto& step : steps) {
        press(viewer, step.key);
        EXPECT_TRUE(waitUntil([&] { return focusOf(viewer.window) == step.focus; })) << step.key;
    }
    press(viewer, "F6");
    press(viewer, "Down");
    EXPECT_TRUE(waitUntil([&] { return ViewerProbe::focusedRow(list) >= 0; }));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Nothing here writes to an archive: the Open dialog offers no "Open as read-only".
TEST(ViewerProcess, TheOpenDialogOffersNoReadOnlyChoice) {
    // The common dialogs' id of that check box.
    constexpr int readOnlyBox = 0x410;
    Viewer viewer(L"");
    ASSERT_NE(viewer.window, nullptr);
    ASSERT_TRUE(inFront(viewer));
    press(viewer, "ctrl+o");
    HWND dialog = ViewerProbe::waitForProcessWindow(viewer.process.dwProcessId, L"#32770", nullptr,
                                                    startTimeout);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(ViewerProbe::fileNameBox(dialog), nullptr);
    const HWND readOnly = GetDlgItem(dialog, readOnlyBox);
    EXPECT_TRUE(readOnly == nullptr || !IsWindowVisible(readOnly));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(dialog); }));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

} // namespace
