// Getting entries out of the running viewer, driven from another process as a person would:
// real keys and clicks on the virtual display, its dialogs found, read and answered, and what
// it wrote read back from the disk and compared with unzip's extraction.
#include "tests/app/ViewerProbe.h"
#include "tests/app/ViewerProcess.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Limits in milliseconds, each for one wait. workTimeout is the longest because it has to cover a
// whole extraction, including that of the large archives made further down.
constexpr DWORD startTimeout = 20000;
constexpr DWORD listingTimeout = 30000;
constexpr DWORD dialogTimeout = 20000;
constexpr DWORD workTimeout = 120000;
constexpr DWORD exitTimeout = 10000;
// The collision dialog's buttons.
constexpr int replaceButton = 100;
constexpr int skipButton = 101;
constexpr int replaceAllButton = 102;
constexpr int skipAllButton = 103;
// The Extract dialog's controls.
constexpr int targetBox = 1010;
// The controls are looked up by these numbers from another process, so they have to agree with the
// ids in the viewer's own dialogs; GetDlgItem gives null for an id the dialog does not have.
constexpr int browseButton = 1011;
constexpr int showFilesBox = 1012;
constexpr int passwordBox = 1031;
const char fixturePassword[] = "fixture-password";

std::wstring fixture(const wchar_t* name) {
    return std::wstring(KAV_FIXTURES_FOLDER) + L"\\" + name;
}

// These archives lie in a folder named extract beside the fixtures folder, not in it.
std::wstring extractFixture(const wchar_t* name) {
    return std::wstring(KAV_FIXTURES_FOLDER) + L"\\..\\extract\\" + name;
}

using ViewerProbe::waitFor;

// Runs a command line of the Unix side (unzip, python3) and waits for it; true when it succeeded.
bool runUnix(const std::string& command) {
    return ViewerProbe::runUnixCommand(command + " >/dev/null 2>&1", workTimeout);
}

// Keeps the low byte of each character, which is exact for ASCII: the é of café becomes the single
// byte E9. That will do for failure messages, but a path that goes through here to a Unix command
// has to be ASCII.
std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t unit : text) {
        out += static_cast<char>(unit);
    }
    return out;
}

// A folder of the case's own below /tmp, known by both its Windows and Unix paths; removed
// with what it holds at the end.
class Scratch {
public:
    Scratch() {
        static int made = 0;
        unix = "/tmp/kav-open-" + ViewerProbe::processTag() + "-" + std::to_string(++made);
        windows = L"Z:" + std::wstring(unix.begin(), unix.end());
        for (auto& unit : windows) {
            unit = unit == L'/' ? L'\\' : unit;
        }
        CreateDirectoryW(windows.c_str(), nullptr);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { runUnix("rm -rf " + unix); }

    std::wstring path(const std::wstring& name) const { return windows + L"\\" + name; }
    std::string unixPath(const std::string& name) const { return unix + "/" + name; }

private:
    std::string unix;
    std::wstring windows;
};

// Every file below `folder`, by its path below it ("/" between parts), with its bytes.
void readTree(const std::wstring& folder, const std::wstring& below,
              std::map<std::wstring, std::string>& tree) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that is not there adds nothing, so the tree of a target that was not created is an
    // empty map.
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            // In a do-while loop, continue goes on to the condition, so FindNextFileW still moves
            // to the next name.
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        const std::wstring relative = below.empty() ? name : below + L"/" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // A folder has a key of its own, ending in a slash and without bytes, so that empty
            // folders count when trees are compared. For docs\sub with one.txt in it the keys are
            // docs/, docs/sub/ and docs/sub/one.txt.
            tree[relative + L"/"] = "";
            readTree(path, relative, tree);
            continue;
        }
        std::string bytes;
        FILE* file = _wfopen(path.c_str(), L"rb");
        char buffer[65536];
        std::size_t got = 0;
        // A file that cannot be opened skips the loop but keeps its key with no bytes, so it still
        // appears in the tree.
        while (file != nullptr && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, got);
        }
        if (file != nullptr) {
            std::fclose(file);
        }
        tree[relative] = bytes;
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::map<std::wstring, std::string> treeOf(const std::wstring& folder) {
    std::map<std::wstring, std::string> tree;
    readTree(folder, L"", tree);
    return tree;
}

// Reads the tree of the file's folder and picks the one name from it. A file that is not there
// gives "(missing)", which keeps it apart from an empty file in a failed comparison.
std::string fileText(const std::wstring& path) {
    const auto tree = treeOf(path.substr(0, path.find_last_of(L'\\')));
    const auto found = tree.find(path.substr(path.find_last_of(L'\\') + 1));
    return found == tree.end() ? "(missing)" : found->second;
}

void writeFile(const std::wstring& path, const std::string& bytes) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// An archive made by python3's zipfile in the scratch folder, of the given files and texts.
std::wstring makeArchive(const Scratch& scratch, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& files) {
    std::string script = "import zipfile\\n"
                         "with zipfile.ZipFile('" +
                         scratch.unixPath(name) + "','w') as z:\\n";
    for (const auto& [file, text] : files) {
        script += " z.writestr('" + file + "','" + text + "')\\n";
    }
    EXPECT_TRUE(runUnix("python3 -c \\\"exec('''" + script + "''')\\\""));
    return scratch.path(std::wstring(name.begin(), name.end()));
}

// The process's visible dialog with the title (any title for null), or null.
HWND findDialog(DWORD processId, const wchar_t* title) {
    // #32770 is the system's window class for dialogs, message boxes included, so the title is
    // what tells one from another.
    return ViewerProbe::findProcessWindow(processId, [&](HWND window) {
        return ViewerProbe::hasClass(window, L"#32770") && IsWindowVisible(window) &&
               (title == nullptr || ViewerProbe::windowText(window) == title);
    });
}

HWND waitForDialog(DWORD processId, const wchar_t* title, DWORD timeout = dialogTimeout) {
    HWND found = nullptr;
    // The condition stores what it finds on each look. When the time runs out, the last look has
    // left null, so the result of waitFor adds nothing.
    waitFor(timeout, [&] { return (found = findDialog(processId, title)) != nullptr; });
    return found;
}

BOOL CALLBACK collectText(HWND window, LPARAM parameter) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (lstrcmpiW(name, L"Static") == 0 || lstrcmpiW(name, L"Edit") == 0) {
        // The whole text, however long: a summary may name an entry of 65,535 characters.
        std::wstring text(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
        text.resize(
            SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0])));
        *reinterpret_cast<std::wstring*>(parameter) += text + L"\n";
    }
    return TRUE;
}

// What a dialog says: the texts of its static and edit controls, one a line.
std::wstring dialogText(HWND dialog) {
    std::wstring text;
    EnumChildWindows(dialog, collectText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// Clicks the dialog's button with the mouse, as a person would.
bool clickButton(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    // A button that does not exist is reported as false, so a case fails at the click and not
    // later at a wait.
    if (button == nullptr) {
        return false;
    }
    RECT area{};
    GetClientRect(button, &area);
    return ViewerProbe::clickAt(button, ViewerProbe::middle(area));
}

// Clicks the button and waits until the dialog has gone.
bool answer(HWND dialog, int id) {
    // Waiting for the dialog to go keeps a following findDialog from finding the same one again
    // and taking it for the next question.
    return clickButton(dialog, id) && waitFor(dialogTimeout, [&] { return !IsWindow(dialog); });
}

// The window given the keyboard by a click near its top edge, away from its controls.
bool bringToFront(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    return ViewerProbe::bringToFront(window, POINT{area.right / 2, 2});
}

// Keys go to the window that has the focus, so a caller first activates the viewer or waits for
// the dialog it means to answer.
bool press(const char* key) {
    return ViewerProbe::xdotool(std::string("key ") + key);
}

bool type(const char* text) {
    // The text stands between single quotes, so it must not contain one. The delay is 5 ms between
    // keys.
    return ViewerProbe::xdotool(std::string("type --delay 5 '") + text + "'");
}

// Where a person types in a dialog: the text, as WM_SETTEXT carries it across processes.
void setText(HWND control, const std::wstring& text) {
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring controlText(HWND control) {
    wchar_t text[1024] = {};
    SendMessageW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return text;
}

// The program started on an archive and its listing waited for; closed, or ended, at the end.
class Viewer : public ViewerProbe::ViewerProcess {
public:
    // The path is quoted because it may contain spaces. An empty one starts the viewer without an
    // argument; listed then stays false, and such cases check the window instead.
    explicit Viewer(const std::wstring& archive)
        : ViewerProcess(archive.empty() ? L"" : L"\"" + archive + L"\"") {
        listed = !archive.empty() && waitForListing();
    }

    HWND list() const { return ViewerProbe::findChild(window, WC_LISTVIEWW); }
    // Brings the window to the front, so that keys go to it.
    bool activate() const {
        RECT area{};
        GetClientRect(window, &area);
        return ViewerProbe::clickAt(window, POINT{area.right / 2, 4}) &&
               ViewerProbe::answers(window);
    }
    // The Extract dialog, through Ctrl+E.
    HWND openExtractDialog() const {
        return activate() && press("ctrl+e") ? waitForDialog(id(), L"Extract") : nullptr;
    }
    // Starts Test archive through the File menu's keys, as a person does.
    bool startTest() const { return activate() && press("alt+f") && press("t"); }
    // Waits for the worker's progress window to go and the window to answer.
    bool workDone() const {
        // The first answer comes once the command that started the work has returned, its
        // progress window made.
        return ViewerProbe::answers(window) &&
               waitFor(workTimeout,
                       [&] {
                           return findDialog(id(), L"Extracting") == nullptr &&
                                  findDialog(id(), L"Testing") == nullptr;
                       }) &&
               ViewerProbe::answers(window);
    }

    bool listed = false;
};

// Extracts what is chosen through the dialog into `target`, with "Show the files" cleared.
void extractTo(Viewer& viewer, const std::wstring& target) {
    HWND dialog = viewer.openExtractDialog();
    // The ASSERT macros return from the function they stand in, which must be void. A failure here
    // leaves this helper but not the test that called it.
    ASSERT_NE(dialog, nullptr);
    // The box must start cleared, or the run would end by opening a folder window that the cases
    // using this helper do not expect.
    EXPECT_EQ(SendDlgItemMessageW(dialog, showFilesBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    setText(GetDlgItem(dialog, targetBox), target);
    ASSERT_TRUE(answer(dialog, IDOK));
}

// unzip's extraction of the archive, as a tree.
// With names, only the entries they match.
// The Unix path of a file on Wine's Z: drive.
std::string unixPathOf(const std::wstring& path) {
    std::string unixPath = narrow(path.substr(2));
    for (auto& unit : unixPath) {
        unit = unit == '\\' ? '/' : unit;
    }
    return unixPath;
}

std::map<std::wstring, std::string> unzipTree(const Scratch& scratch, const std::wstring& archive,
                                              const std::string& folder,
                                              const std::string& options = "",
                                              const std::vector<std::wstring>& names = {}) {
    const std::string unixArchive = unixPathOf(archive);
    std::string chosen;
    for (const std::wstring& name : names) {
        chosen += " '" + narrow(name) + "'";
    }
    EXPECT_TRUE(runUnix("unzip -o -q " + options + " -d " + scratch.unixPath(folder) + " '" +
                        unixArchive + "'" + chosen));
    std::wstring windowsFolder(folder.begin(), folder.end());
    return treeOf(scratch.path(windowsFolder));
}

// 7-Zip's extraction with the fixtures' password, for the WinZip AES archives unzip does not read
// and the methods beyond Deflate. Its status is not asked: it fails the archive for an entry of a
// method it does not read, whose file it leaves empty, and the trees are compared.
std::map<std::wstring, std::string>
sevenZipTree(const Scratch& scratch, const std::wstring& archive, const std::string& folder) {
    runUnix(std::string("7z x -y -p") + fixturePassword + " -o" + scratch.unixPath(folder) + " '" +
            unixPathOf(archive) + "'");
    return treeOf(scratch.path(std::wstring(folder.begin(), folder.end())));
}

// Presses Enter on the dialog once it is in front, and waits until it has gone.
bool confirm(const Viewer& viewer, HWND dialog) {
    return ViewerProbe::waitForFront(viewer.id()) && ViewerProbe::answers(dialog) &&
           press("Return") && waitFor(dialogTimeout, [&] { return !IsWindow(dialog); });
}

// Types the password into the dialog once it is in front, and presses Enter.
bool typePassword(const Viewer& viewer, HWND dialog, const char* password) {
    return ViewerProbe::waitForFront(viewer.id()) && type(password) && confirm(viewer, dialog);
}

// A set that `zip -s 64k` splits into parts, made in the scratch folder from files of its own
// there (a folder "source"): text that packs well and random bytes longer than a part, whose data
// crosses from one part to the next.
std::wstring makeSplitSet(const Scratch& scratch) {
    EXPECT_TRUE(runUnix("mkdir -p " + scratch.unixPath("source/docs") + " && cd " +
                        scratch.unixPath("source") +
                        " && seq 40000 | sed s/^/line-/ >docs/report.txt"
                        " && head -c 150000 /dev/urandom >random.bin"
                        " && zip -q -r -s 64k ../set.zip docs random.bin"));
    return scratch.path(L"set.zip");
}

// The last part of a split set opens with the parts beside it: Test archive decodes every
// entry, Extract writes the files the set was made of; with a part removed, a box names it.
TEST(ViewerExtract, ASplitSetIsReadWithItsPartsAndAMissingPartIsNamed) {
    Scratch scratch;
    const std::wstring archive = makeSplitSet(scratch);
    ASSERT_NE(GetFileAttributesW(scratch.path(L"set.z03").c_str()), INVALID_FILE_ATTRIBUTES);
    {
        Viewer viewer(archive);
        ASSERT_TRUE(viewer.listed);
        EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 3);
        ASSERT_TRUE(viewer.startTest());
        HWND box = waitForDialog(viewer.id(), L"Test archive", workTimeout);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(dialogText(box).find(L"2 entries tested, 0 failed, 0 not tested"),
                  std::wstring::npos)
            << narrow(dialogText(box));
        ASSERT_TRUE(answer(box, IDOK));
        extractTo(viewer, scratch.path(L"out"));
        ASSERT_TRUE(viewer.workDone());
        EXPECT_EQ(findDialog(viewer.id(), nullptr), nullptr);
        EXPECT_EQ(treeOf(scratch.path(L"out")), treeOf(scratch.path(L"source")));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
    ASSERT_TRUE(DeleteFileW(scratch.path(L"set.z02").c_str()));
    ViewerProbe::ViewerProcess viewer(L"\"" + archive + L"\"");
    ASSERT_NE(viewer.window, nullptr);
    HWND box = waitForDialog(viewer.id(), L"VedUzoDizuVurere");
    ASSERT_NE(box, nullptr);
    const std::wstring text = dialogText(box);
    EXPECT_NE(text.find(L"Exception:part set.z02 is missing"), std::wstring::npos) << narrow(text);
    EXPECT_NE(text.find(L"with the tool that made them"), std::wstring::npos) << narrow(text);
    ASSERT_TRUE(answer(box, IDOK));
    EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 0);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// With no archive, Ctrl+E and File > Test archive do nothing.
TEST(ViewerExtract, ExtractAndTestDoNothingWithoutAnArchive) {
    Viewer viewer(L"");
    ASSERT_NE(viewer.window, nullptr);
    ASSERT_TRUE(viewer.activate());
    ASSERT_TRUE(press("ctrl+e"));
    // An answer from the window shows that the key has been dealt with before the next one is
    // sent.
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
    ASSERT_TRUE(press("alt+f"));
    ASSERT_TRUE(press("t"));
    // Closes the File menu should it still be open, so that the viewer is back to normal for the
    // checks that follow.
    ASSERT_TRUE(press("Escape"));
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
    // A null title looks for a dialog of any kind, so a message box would fail the case as well as
    // the Extract dialog.
    EXPECT_EQ(findDialog(viewer.id(), nullptr), nullptr);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// With no row selected every row is extracted, into the folder the dialog proposes beside the
// archive: the tree unzip gives.
TEST(ViewerExtract, ExtractsEveryRowBesideTheArchiveAsUnzipDoes) {
    for (const wchar_t* name : {L"7z-deflate.zip", L"infozip-folders.zip", L"bsdtar.zip"}) {
        SCOPED_TRACE(narrow(name));
        Scratch scratch;
        const std::wstring archive = scratch.path(L"an archive.zip");
        // The proposed folder lies beside the archive, so the case works on a copy and leaves the
        // fixtures folder as it was. The space in the name also puts the quoting of the paths to
        // the test.
        ASSERT_TRUE(CopyFileW(fixture(name).c_str(), archive.c_str(), FALSE));
        Viewer viewer(archive);
        ASSERT_TRUE(viewer.listed);
        HWND dialog = viewer.openExtractDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(controlText(GetDlgItem(dialog, targetBox)), scratch.path(L"an archive"));
        // Return is pressed without touching the proposed folder or moving the focus, so it has to
        // reach the dialog's default button.
        ASSERT_TRUE(press("Return"));
        ASSERT_TRUE(waitFor(dialogTimeout, [&] { return !IsWindow(dialog); }));
        ASSERT_TRUE(viewer.workDone());
        HWND box = findDialog(viewer.id(), nullptr);
        // The streamed text is built only when the check fails, and box is then a real window. It
        // puts the dialog's message into the test's output.
        EXPECT_EQ(box, nullptr) << "no box when all went well: " << narrow(dialogText(box));
        // The viewer's folder and unzip's are siblings in the scratch folder, so neither tree
        // contains the other. Comparing the maps checks names, folders and bytes at once.
        EXPECT_EQ(treeOf(scratch.path(L"an archive")), unzipTree(scratch, archive, "unzip"));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// A selected folder row takes everything under it, and nothing else is written.
TEST(ViewerExtract, ASelectedFolderRowTakesItsTree) {
    Scratch scratch;
    Viewer viewer(fixture(L"7z-deflate.zip"));
    ASSERT_TRUE(viewer.listed);
    const HWND list = viewer.list();
    int folderRow = -1;
    for (int row = 0; row < ViewerProbe::rowCount(viewer.window); ++row) {
        // Keeps the row's number once found; -1 remains when no row has the name, and the ASSERT
        // below stops the case before it clicks.
        folderRow = ViewerProbe::cellText(list, row, 0) == L"docs/" ? row : folderRow;
    }
    ASSERT_GE(folderRow, 0);
    ASSERT_TRUE(
        ViewerProbe::clickAt(list, ViewerProbe::middle(ViewerProbe::cellRect(list, folderRow, 0))));
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
    extractTo(viewer, scratch.path(L"out"));
    ASSERT_TRUE(viewer.workDone());
    auto expected = unzipTree(scratch, fixture(L"7z-deflate.zip"), "unzip");
    // Cuts unzip's full tree down to what the folder row stands for. rfind with position 0 tests
    // whether the key begins with "docs/", so docs/ itself stays. erase returns the entry after
    // the one removed, which is why the loop's header does not advance.
    for (auto entry = expected.begin(); entry != expected.end();) {
        entry = entry->first.rfind(L"docs/", 0) == 0 ? std::next(entry) : expected.erase(entry);
    }
    EXPECT_EQ(treeOf(scratch.path(L"out")), expected);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Entries whose paths earlier entries took, or of whose names nothing is left, are not written;
// the box at the end names each with its reason. The rest is unzip's, the link a plain file.
TEST(ViewerExtract, EveryEntryNotWrittenIsNamedInTheBoxAtTheEnd) {
    const std::wstring archive = extractFixture(L"not-written.zip");
    Scratch scratch;
    Viewer viewer(archive);
    ASSERT_TRUE(viewer.listed);
    extractTo(viewer, scratch.path(L"out"));
    ASSERT_TRUE(viewer.workDone());
    HWND box = waitForDialog(viewer.id(), L"Extract");
    ASSERT_NE(box, nullptr);
    const std::wstring text = dialogText(box);
    for (const wchar_t* line :
         {L"4 entries extracted, 0 failed, 4 not extracted",
          L"report/2024.txt: an earlier entry took this path as a file or folder",
          L"link/through.txt: an earlier entry took this path as a file or folder",
          L"README.TXT: an earlier entry has the same name, by letter case or once made safe",
          L"..: nothing of the name is left once made safe"}) {
        EXPECT_NE(text.find(line), std::wstring::npos) << narrow(line) << " in " << narrow(text);
    }
    ASSERT_TRUE(answer(box, IDOK));
    auto expected =
        unzipTree(scratch, archive, "unzip", "", {L"report", L"Readme.txt", L"good.txt"});
    expected[L"link"] = "report";
    EXPECT_EQ(treeOf(scratch.path(L"out")), expected);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Browse... opens the folder picker; its choice lands in the dialog's box.
TEST(ViewerExtract, BrowsePicksTheTargetFolder) {
    Scratch scratch;
    const std::wstring picked = scratch.path(L"picked");
    // The folder is made beforehand so that the picker is given one that exists.
    CreateDirectoryW(picked.c_str(), nullptr);
    Viewer viewer(fixture(L"infozip-folders.zip"));
    ASSERT_TRUE(viewer.listed);
    HWND dialog = viewer.openExtractDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(clickButton(dialog, browseButton));
    HWND picker = nullptr;
    // With a null title the search may find the Extract dialog, which is still open behind the
    // picker. The wait therefore goes on until it gives a different window.
    ASSERT_TRUE(waitFor(dialogTimeout, [&] {
        picker = findDialog(viewer.id(), nullptr);
        return picker != nullptr && picker != dialog;
    }));
    HWND name = ViewerProbe::fileNameBox(picker);
    ASSERT_NE(name, nullptr);
    setText(name, picked);
    // The picker's OK button reads "&Open" under Wine; it is found by its id.
    ASSERT_TRUE(answer(picker, IDOK));
    EXPECT_EQ(controlText(GetDlgItem(dialog, targetBox)), picked);
    ASSERT_TRUE(answer(dialog, IDOK));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(treeOf(picked), unzipTree(scratch, fixture(L"infozip-folders.zip"), "unzip"));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Test archive, from the File menu by its keys: the summary, the failures by name; a count of
// one takes the singular.
TEST(ViewerExtract, TestArchiveShowsTheSummaryWithTheFailuresByName) {
    Scratch scratch;
    struct Case {
        std::wstring archive;
        std::vector<std::wstring> said;
    };
    const Case cases[] = {
        {fixture(L"7z-deflate.zip"), {L"5 entries tested, 0 failed, 0 not tested"}},
        {extractFixture(L"damaged.zip"),
         {L"4 entries tested, 3 failed, 0 not tested", L"flipped.txt: damaged data",
          L"bad-crc.txt: CRC mismatch", L"cut.txt: data cut short"}},
        {extractFixture(L"refused-implode.zip"), {L"1 not tested", L"Implode is not supported"}},
        // One archive of each method beyond Deflate, from each tool that writes it.
        {fixture(L"7z-lzma.zip"), {L"5 entries tested, 0 failed, 0 not tested"}},
        {extractFixture(L"methods-7z-ppmd.zip"), {L"4 entries tested, 0 failed, 0 not tested"}},
        {extractFixture(L"methods-7z-deflate64.zip"),
         {L"4 entries tested, 0 failed, 0 not tested"}},
        {extractFixture(L"methods-7z-xz.zip"), {L"4 entries tested, 0 failed, 0 not tested"}},
        {extractFixture(L"methods-infozip-bzip2.zip"),
         {L"4 entries tested, 0 failed, 0 not tested"}},
        {extractFixture(L"methods-zstd.zip"), {L"5 entries tested, 0 failed, 0 not tested"}},
        {extractFixture(L"methods-damaged.zip"),
         {L"4 entries tested, 4 failed", L"bzip2.bin: damaged data (BZip2 data error)",
          L"zstd.bin: damaged data (Restored data doesn't match checksum)"}},
        // The 32-bit program has no room for a dictionary of 1.5 GiB.
        {extractFixture(L"methods-large-dictionary.zip"),
         {L"3 not tested", L"xz.bin: needs 1,536 MB of memory"}},
        {makeArchive(scratch, "one.zip", {{"one.txt", "one"}}),
         {L"1 entry tested, 0 failed, 0 not tested"}},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(narrow(example.archive));
        Viewer viewer(example.archive);
        ASSERT_TRUE(viewer.listed);
        ASSERT_TRUE(viewer.startTest());
        HWND box = waitForDialog(viewer.id(), L"Test archive", workTimeout);
        ASSERT_NE(box, nullptr);
        const std::wstring text = dialogText(box);
        for (const std::wstring& part : example.said) {
            EXPECT_NE(text.find(part), std::wstring::npos) << narrow(text);
        }
        ASSERT_TRUE(answer(box, IDOK));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// Test archive over WinZip AES asks for the password first; a wrong one that passes the 2-byte
// verifier (found for the fixture's salt) and data with a byte flipped fail by their
// authentication code.
TEST(ViewerExtract, TestArchiveAsksForTheAesPasswordAndNamesWhatFailsItsCode) {
    std::string collision = fileText(extractFixture(L"aes-verifier-collision.txt"));
    collision.erase(collision.find_last_not_of("\r\n") + 1);
    struct Case {
        const wchar_t* archive;
        std::string password;
        std::vector<std::wstring> said;
    };
    const Case cases[] = {
        {L"aes-7z-aes128.zip", fixturePassword, {L"7 entries tested, 0 failed, 0 not tested"}},
        {L"aes-damaged.zip",
         fixturePassword,
         {L"3 entries tested, 2 failed", L"flipped-data.txt: wrong password or damaged data",
          L"flipped-code.txt: wrong password or damaged data"}},
        {L"aes-verifier-collision.zip",
         collision,
         {L"1 entry tested, 1 failed", L"docs/long.txt: wrong password or damaged data"}},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(narrow(example.archive));
        Viewer viewer(extractFixture(example.archive));
        ASSERT_TRUE(viewer.listed);
        ASSERT_TRUE(viewer.startTest());
        HWND dialog = waitForDialog(viewer.id(), L"Password");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(typePassword(viewer, dialog, example.password.c_str()));
        HWND box = waitForDialog(viewer.id(), L"Test archive", workTimeout);
        ASSERT_NE(box, nullptr);
        const std::wstring text = dialogText(box);
        for (const std::wstring& part : example.said) {
            EXPECT_NE(text.find(part), std::wstring::npos) << narrow(text);
        }
        ASSERT_TRUE(answer(box, IDOK));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// An entry 32,767 folders deep, too long for Windows, between two files: the others are written,
// and the summary names it with its reason, the name cut in the middle so the box fits the screen.
TEST(ViewerExtract, ANameTooLongForWindowsFailsAloneAndTheSummarySaysSo) {
    Scratch scratch;
    Viewer viewer(extractFixture(L"deep-name.zip"));
    ASSERT_TRUE(viewer.listed);
    EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 3);
    const std::wstring target = scratch.path(L"out");
    extractTo(viewer, target);
    ASSERT_TRUE(viewer.workDone());
    HWND box = waitForDialog(viewer.id(), L"Extract");
    ASSERT_NE(box, nullptr);
    const std::wstring text = dialogText(box);
    for (const wchar_t* part :
         {L"2 entries extracted, 1 failed", L"\na/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/",
          L"a/a/a/z: the path is too long for Windows (65535 characters"}) {
        EXPECT_NE(text.find(part), std::wstring::npos) << narrow(text.substr(0, 1000));
    }
    RECT screen{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    RECT area{};
    GetWindowRect(box, &area);
    EXPECT_TRUE(area.top >= screen.top && area.bottom <= screen.bottom)
        << "the box from " << area.top << " to " << area.bottom;
    ASSERT_TRUE(answer(box, IDOK));
    const std::map<std::wstring, std::string> written = {{L"after.txt", "after\n"},
                                                         {L"before.txt", "before\n"}};
    EXPECT_EQ(treeOf(target), written);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Each answer to a file that is there already, over an archive whose five files all are.
TEST(ViewerExtract, AnExistingFileIsReplacedOrSkippedAsTheUserAnswers) {
    struct Case {
        const char* name;
        int button;
        int questions;
        bool replaced;
    };
    // Five files are in the way. Replace and Skip settle one file each, so the question comes five
    // times; the answers for all files, and Cancel, settle the matter at the first.
    const Case cases[] = {
        {"replace", replaceButton, 5, true},
        {"skip", skipButton, 5, false},
        {"replace all", replaceAllButton, 1, true},
        {"skip all", skipAllButton, 1, false},
        {"cancel", IDCANCEL, 1, false},
    };
    const std::vector<std::wstring> files = {L"a.txt", L"café.txt", L"docs\\long.txt",
                                             L"docs\\sub\\one.txt", L"empty.txt"};
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        Scratch scratch;
        const std::wstring target = scratch.path(L"out");
        // CreateDirectoryW makes one level at a time, so the parents come before docs\sub.
        CreateDirectoryW(target.c_str(), nullptr);
        CreateDirectoryW((target + L"\\docs").c_str(), nullptr);
        CreateDirectoryW((target + L"\\docs\\sub").c_str(), nullptr);
        for (const auto& file : files) {
            // No file in the archive has this content, not even empty.txt, so the bytes found
            // afterwards tell whether a file was replaced.
            writeFile(target + L"\\" + file, "older");
        }
        Viewer viewer(fixture(L"7z-deflate.zip"));
        ASSERT_TRUE(viewer.listed);
        extractTo(viewer, target);
        int questions = 0;
        HWND question = nullptr;
        // The next question, or none once the work has ended.
        const auto nextQuestion = [&] {
            // Each look sets question before it checks for the progress window. The wait thus ends
            // with a dialog to answer, or with null when the work has gone or the time is up, and
            // null ends the loop below.
            waitFor(workTimeout, [&] {
                question = findDialog(viewer.id(), L"Existing file");
                return question != nullptr || findDialog(viewer.id(), L"Extracting") == nullptr;
            });
            return question;
        };
        while (nextQuestion() != nullptr) {
            ++questions;
            EXPECT_NE(dialogText(question).find(L"is there already"), std::wstring::npos)
                << narrow(dialogText(question));
            // A failed answer leaves the test, since the same dialog would otherwise be found and
            // counted again and again.
            ASSERT_TRUE(answer(question, example.button));
        }
        ASSERT_TRUE(viewer.workDone());
        EXPECT_EQ(questions, example.questions);
        const auto expected = unzipTree(scratch, fixture(L"7z-deflate.zip"), "unzip");
        const auto got = treeOf(target);
        // Goes through what is in the target, where the five files are present whichever answer
        // was given. Folders have no bytes to compare and are passed over. at throws for a file
        // that unzip did not give, which fails the case.
        for (const auto& [path, bytes] : got) {
            if (path.back() != L'/') {
                EXPECT_EQ(bytes, example.replaced ? expected.at(path) : "older") << narrow(path);
            }
        }
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// The password is asked once for the archive, again after a wrong one; Cancel skips the
// encrypted entries and says so. Traditional encryption, and WinZip AES as 7-Zip (AE-2) and bsdtar
// (AE-1) write it.
TEST(ViewerExtract, AsksForThePasswordOnceAndAgainAfterAWrongOne) {
    struct Case {
        const char* name;
        const wchar_t* archive;
        std::vector<const char*> typed;
        bool extracted;
    };
    const Case cases[] = {
        {"right", L"infozip-encrypted-deflated.zip", {fixturePassword}, true},
        {"wrong then right",
         L"infozip-encrypted-deflated.zip",
         {"not-the-password", fixturePassword},
         true},
        {"cancel", L"infozip-encrypted-deflated.zip", {nullptr}, false},
        {"AES, wrong then right",
         L"aes-7z-aes256.zip",
         {"not-the-password", fixturePassword},
         true},
        {"AE-1, right", L"aes-bsdtar-aes256.zip", {fixturePassword}, true},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        const std::wstring archive = extractFixture(example.archive);
        const bool aes = std::wstring(example.archive).rfind(L"aes-", 0) == 0;
        Scratch scratch;
        Viewer viewer(archive);
        ASSERT_TRUE(viewer.listed);
        extractTo(viewer, scratch.path(L"out"));
        for (std::size_t round = 0; round < example.typed.size(); ++round) {
            HWND dialog = waitForDialog(viewer.id(), L"Password");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialogText(dialog).find(L"wrong") != std::wstring::npos, round > 0)
                << narrow(dialogText(dialog));
            if (example.typed[round] == nullptr) {
                ASSERT_TRUE(answer(dialog, IDCANCEL));
                continue;
            }
            ASSERT_TRUE(type(example.typed[round]));
            ASSERT_TRUE(ViewerProbe::answers(dialog));
            ASSERT_TRUE(press("Return"));
            ASSERT_TRUE(waitFor(dialogTimeout, [&] { return !IsWindow(dialog); }));
        }
        ASSERT_TRUE(viewer.workDone());
        HWND box = findDialog(viewer.id(), L"Extract");
        if (example.extracted) {
            EXPECT_EQ(box, nullptr);
            EXPECT_EQ(
                treeOf(scratch.path(L"out")),
                aes ? sevenZipTree(scratch, archive, "7z")
                    : unzipTree(scratch, archive, "unzip", std::string("-P ") + fixturePassword));
            // A second extraction takes the password given before.
            extractTo(viewer, scratch.path(L"again"));
            ASSERT_TRUE(viewer.workDone());
            EXPECT_EQ(findDialog(viewer.id(), L"Password"), nullptr);
            EXPECT_EQ(treeOf(scratch.path(L"again")), treeOf(scratch.path(L"out")));
        } else {
            ASSERT_NE(box, nullptr);
            EXPECT_NE(dialogText(box).find(L"no password given"), std::wstring::npos)
                << narrow(dialogText(box));
            ASSERT_TRUE(answer(box, IDOK));
            for (const auto& [path, bytes] : treeOf(scratch.path(L"out"))) {
                EXPECT_EQ(path.back(), L'/') << "an encrypted file was written: " << narrow(path);
            }
        }
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

} // namespace

namespace {

constexpr int largeFileCount = 3000;
constexpr int largeFileSize = 1 << 16;

// An archive of 3,000 stored files of 64 KiB in one folder, which takes the viewer long enough to
// extract that a person can act while it runs: each file costs its creation, whatever the number
// of workers, where a few large files went by in well under a second on eight.
std::wstring makeLargeArchive(const Scratch& scratch) {
    // ZipFile stores without compressing unless told otherwise, and one random block serves all
    // the entries, so making the archive is quick. The doubled backslashes leave \n in the
    // command, which Python turns into line breaks inside the string given to exec; that way a
    // script of several lines fits on one command line.
    const std::string script = "import zipfile,os\\n"
                               "block=os.urandom(" +
                               std::to_string(largeFileSize) +
                               ")\\n"
                               "with zipfile.ZipFile('" +
                               scratch.unixPath("large.zip") +
                               "','w') as z:\\n"
                               " for i in range(" +
                               std::to_string(largeFileCount) +
                               "): z.writestr('part-%03d.bin'%i,block)\\n";
    // The script sits between triple single quotes inside double quotes. It may use single quotes,
    // as it does, but neither three in a row nor a double quote.
    EXPECT_TRUE(runUnix("python3 -c \\\"exec('''" + script + "''')\\\""));
    return scratch.path(L"large.zip");
}

// Starts extracting every row of the large archive and waits for the progress window.
HWND startLargeExtraction(Viewer& viewer, const std::wstring& target) {
    extractTo(viewer, target);
    return waitForDialog(viewer.id(), L"Extracting");
}

// What a stopped extraction leaves: only whole files, fewer than all.
void expectWholeFilesOnly(const std::wstring& target) {
    const auto tree = treeOf(target);
    // Having all 300 files would mean that the run had finished before it was stopped. The archive
    // has no folder entries, so the number of keys is the number of files.
    EXPECT_LT(tree.size(), static_cast<std::size_t>(largeFileCount));
    for (const auto& [path, bytes] : tree) {
        // A file that was being written at the moment of the stop would be shorter than 1 MiB and
        // show up here.
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(largeFileSize)) << narrow(path);
    }
}

// Cancel stops the run, clicked or pressed as Esc in the progress window.
TEST(ViewerExtract, CancelStopsALargeExtractionAndKeepsTheFilesDone) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Esc" : "the Cancel button");
        Scratch scratch;
        Viewer viewer(makeLargeArchive(scratch));
        ASSERT_TRUE(viewer.listed);
        HWND progress = startLargeExtraction(viewer, scratch.path(L"out"));
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(ViewerProbe::answers(viewer.window)) << "the window answers meanwhile";
        if (byKey) {
            // Keys go to the active window: the progress window, once shown.
            ASSERT_TRUE(bringToFront(progress));
        }
        ASSERT_TRUE(byKey ? press("Escape") : clickButton(progress, IDCANCEL));
        ASSERT_TRUE(viewer.workDone());
        EXPECT_EQ(findDialog(viewer.id(), nullptr), nullptr) << "a cancelled run says nothing more";
        expectWholeFilesOnly(scratch.path(L"out"));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

TEST(ViewerExtract, ClosingDuringAnExtractionAsksFirstThenStopsIt) {
    Scratch scratch;
    Viewer viewer(makeLargeArchive(scratch));
    ASSERT_TRUE(viewer.listed);
    ASSERT_NE(startLargeExtraction(viewer, scratch.path(L"out")), nullptr);
    // Posted, not sent: a sent WM_CLOSE would not return before the question it raises has been
    // answered, and this test is the one to answer it.
    PostMessageW(viewer.window, WM_CLOSE, 0, 0);
    HWND question = waitForDialog(viewer.id(), L"VedUzoDizuVurere");
    ASSERT_NE(question, nullptr);
    EXPECT_NE(dialogText(question).find(L"Stop?"), std::wstring::npos);
    ASSERT_TRUE(answer(question, IDNO));
    // A wait of zero just looks: after No the viewer must still be running.
    EXPECT_FALSE(viewer.ended(0));
    PostMessageW(viewer.window, WM_CLOSE, 0, 0);
    question = waitForDialog(viewer.id(), L"VedUzoDizuVurere");
    // The second question is answered if it comes but not insisted on. What counts is that the
    // process ends.
    if (question != nullptr) {
        ASSERT_TRUE(clickButton(question, IDYES));
    }
    ASSERT_TRUE(viewer.ended(exitTimeout));
    expectWholeFilesOnly(scratch.path(L"out"));
}

TEST(ViewerExtract, OpeningAnArchiveDuringAnExtractionAsksFirstThenStopsIt) {
    Scratch scratch;
    Viewer viewer(makeLargeArchive(scratch));
    ASSERT_TRUE(viewer.listed);
    ASSERT_NE(startLargeExtraction(viewer, scratch.path(L"out")), nullptr);
    // F5 opens the shown archive again.
    ASSERT_TRUE(viewer.activate());
    ASSERT_TRUE(press("F5"));
    HWND question = waitForDialog(viewer.id(), L"VedUzoDizuVurere");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(answer(question, IDYES));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(ViewerProbe::waitForSummary(viewer.window, listingTimeout).substr(0, 11),
              L"3,000 files");
    expectWholeFilesOnly(scratch.path(L"out"));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

} // namespace

namespace {

const wchar_t runFolderPrefix[] = L"VedUzoDizuVurere-run-";

// The run folders under %TEMP%.
std::vector<std::wstring> runFolders() {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry{};
    HANDLE search =
        FindFirstFileW((ViewerProbe::temporaryFolder() + runFolderPrefix + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            found.push_back(ViewerProbe::temporaryFolder() + entry.cFileName);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    return found;
}

// Entries to open: a text file, a batch file that leaves a mark, and a type nothing opens.
std::wstring makeOpenArchive(const Scratch& scratch) {
    // The batch file writes ran.txt into the scratch folder, so that file's presence tells that it
    // ran. Its path is the Unix one with Z: in front, to be understood by the Windows side.
    const std::string script = "import zipfile\\n"
                               "with zipfile.ZipFile('" +
                               scratch.unixPath("open.zip") +
                               "','w') as z:\\n"
                               " z.writestr('notes/readme.txt','hello from the archive')\\n"
                               " z.writestr('run.bat','echo ran>" +
                               narrow(L"Z:") + scratch.unixPath("ran.txt") +
                               "')\\n"
                               " z.writestr('data.kavx','no program reads this')\\n";
    EXPECT_TRUE(runUnix("python3 -c \\\"exec('''" + script + "''')\\\""));
    return scratch.path(L"open.zip");
}

// Names are compared as the archive gives them, with forward slashes and a closing slash for
// folders. -1 means that there is no such row, and callers check for it before they use the
// number.
int rowNamed(const Viewer& viewer, const std::wstring& name) {
    for (int row = 0; row < ViewerProbe::rowCount(viewer.window); ++row) {
        if (ViewerProbe::cellText(viewer.list(), row, 0) == name) {
            return row;
        }
    }
    return -1;
}

// Clicks the row with the mouse (`repeat` times, with `button`), once the viewer is in front
// and the row's point is the list's.
bool mouseOnRow(const Viewer& viewer, const std::wstring& name, int button, int repeat = 1) {
    const int row = rowNamed(viewer, name);
    if (row < 0) {
        return false;
    }
    POINT point = ViewerProbe::middle(ViewerProbe::cellRect(viewer.list(), row, 0));
    ClientToScreen(viewer.list(), &point);
    if (!ViewerProbe::waitForFront(viewer.id()) ||
        !waitFor(startTimeout, [&] { return ViewerProbe::reachable(viewer.list(), point); })) {
        return false;
    }
    return ViewerProbe::xdotool("mousemove " + std::to_string(point.x) + " " +
                                std::to_string(point.y) + " click --repeat " +
                                std::to_string(repeat) + " --delay 80 " + std::to_string(button));
}

bool doubleClickRow(const Viewer& viewer, const std::wstring& name) {
    return mouseOnRow(viewer, name, 1, 2);
}

// A visible top-level window of any process whose title holds the text.
HWND waitForTitle(const wchar_t* part, DWORD timeout) {
    const auto matches = [&](HWND window) {
        return IsWindowVisible(window) &&
               ViewerProbe::windowText(window).find(part) != std::wstring::npos;
    };
    HWND found = nullptr;
    waitFor(timeout,
            [&] { return (found = ViewerProbe::findProcessWindow(0, matches)) != nullptr; });
    return found;
}

// Closes the window's program and waits for its end.
void closeProgram(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // The handle is taken before the close is posted. Afterwards the process might be gone
    // already, and there would be nothing left to wait on.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (process != nullptr) {
        // A program that stays open, perhaps to ask something, is ended so that it does not
        // outlive the test and disturb the next one.
        if (WaitForSingleObject(process, exitTimeout) != WAIT_OBJECT_0) {
            TerminateProcess(process, 0);
        }
        CloseHandle(process);
    }
}

// With "Show the files when done" checked, the shell shows the folder once all went well.
TEST(ViewerExtract, ShowTheFilesWhenDoneOpensTheFolderInTheShell) {
    Scratch scratch;
    const std::wstring archive = scratch.path(L"shown archive.zip");
    ASSERT_TRUE(CopyFileW(fixture(L"7z-deflate.zip").c_str(), archive.c_str(), FALSE));
    Viewer viewer(archive);
    ASSERT_TRUE(viewer.listed);
    HWND dialog = viewer.openExtractDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(clickButton(dialog, showFilesBox));
    // The click comes through the display and takes effect some time later, so the box is watched
    // until it is checked; pressing OK too early could start a run without the option.
    ASSERT_TRUE(waitFor(dialogTimeout, [&] {
        return SendDlgItemMessageW(dialog, showFilesBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }));
    ASSERT_TRUE(answer(dialog, IDOK));
    ASSERT_TRUE(viewer.workDone());
    // The folder's window, of another program than the viewer, whose title names the folder.
    HWND shown = nullptr;
    waitFor(startTimeout, [&] {
        shown = ViewerProbe::findProcessWindow(0, [&](HWND window) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // The viewer's own windows are left out, as their titles may contain the archive's
            // name as well.
            return owner != viewer.id() && IsWindowVisible(window) &&
                   ViewerProbe::windowText(window).find(L"shown archive") != std::wstring::npos;
        });
        return shown != nullptr;
    });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(treeOf(scratch.path(L"shown archive")), unzipTree(scratch, archive, "unzip"));
    closeProgram(shown);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerOpenEntry, ADoubleClickOnATextRowOpensItInNotepadAndTheFolderGoesAtExit) {
    Scratch scratch;
    Viewer viewer(makeOpenArchive(scratch));
    ASSERT_TRUE(viewer.listed);
    ASSERT_TRUE(doubleClickRow(viewer, L"notes/readme.txt"));
    HWND notepad = waitForTitle(L"readme.txt", workTimeout);
    ASSERT_NE(notepad, nullptr);
    const auto folders = runFolders();
    // Exactly one folder is expected, so a folder left behind by another run would fail the case
    // too.
    ASSERT_EQ(folders.size(), 1u);
    // The entry lies in a numbered folder inside the run folder and keeps its path from the
    // archive below that.
    EXPECT_EQ(fileText(folders[0] + L"\\1\\notes\\readme.txt"), "hello from the archive");
    // Notepad goes first, so that it no longer uses the file when the viewer removes the run
    // folder at its exit.
    closeProgram(notepad);
    EXPECT_EQ(viewer.closeAndWait(), 1);
    EXPECT_TRUE(runFolders().empty());
}

// Opening a WinZip AES entry asks for the password; "Show password" shows the characters typed
// and hides them again, and the text typed stays as it was.
TEST(ViewerOpenEntry, AnAesEntryOpensWithItsPasswordAndShowPasswordShowsIt) {
    constexpr int showBox = 1032;
    Viewer viewer(extractFixture(L"aes-7z-aes256.zip"));
    ASSERT_TRUE(viewer.listed);
    ASSERT_TRUE(doubleClickRow(viewer, L"docs/long.txt"));
    HWND dialog = waitForDialog(viewer.id(), L"Password");
    ASSERT_NE(dialog, nullptr);
    const HWND box = GetDlgItem(dialog, passwordBox);
    const HWND show = GetDlgItem(dialog, showBox);
    EXPECT_EQ(ViewerProbe::windowText(show), L"&Show password");
    const auto hiddenCharacter = SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0);
    EXPECT_NE(hiddenCharacter, 0);
    ASSERT_TRUE(ViewerProbe::waitForFront(viewer.id()));
    ASSERT_TRUE(type(fixturePassword));
    RECT area{};
    GetClientRect(show, &area);
    for (const bool shown : {true, false, true}) {
        ASSERT_TRUE(ViewerProbe::clickAt(show, ViewerProbe::middle(area)));
        EXPECT_TRUE(waitFor(dialogTimeout,
                            [&] {
                                return SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0) ==
                                       (shown ? 0 : hiddenCharacter);
                            }))
            << "shown " << shown;
        EXPECT_EQ(SendMessageW(show, BM_GETCHECK, 0, 0), shown ? BST_CHECKED : BST_UNCHECKED);
    }
    ASSERT_TRUE(confirm(viewer, dialog));
    HWND notepad = waitForTitle(L"long.txt", workTimeout);
    ASSERT_NE(notepad, nullptr);
    const auto folders = runFolders();
    ASSERT_EQ(folders.size(), 1u);
    std::string lorem;
    for (int line = 0; line < 400; ++line) {
        lorem += "lorem ipsum dolor sit amet ";
    }
    EXPECT_EQ(fileText(folders[0] + L"\\1\\docs\\long.txt"), lorem);
    closeProgram(notepad);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerOpenEntry, EnterOnABatchFileAsksFirstAndRunsItOnlyOnYes) {
    Scratch scratch;
    Viewer viewer(makeOpenArchive(scratch));
    ASSERT_TRUE(viewer.listed);
    const int row = rowNamed(viewer, L"run.bat");
    ASSERT_GE(row, 0);
    // The click selects the row and gives the list the focus, so that Return acts on run.bat in
    // both rounds.
    ASSERT_TRUE(ViewerProbe::clickAt(
        viewer.list(), ViewerProbe::middle(ViewerProbe::cellRect(viewer.list(), row, 0))));
    // No has to come first: after Yes the mark exists, and its absence could no longer be checked.
    for (int choice : {IDNO, IDYES}) {
        ASSERT_TRUE(press("Return"));
        HWND question = waitForDialog(viewer.id(), L"VedUzoDizuVurere");
        ASSERT_NE(question, nullptr);
        EXPECT_NE(dialogText(question).find(L"run.bat is a program or script"), std::wstring::npos)
            << narrow(dialogText(question));
        ASSERT_TRUE(answer(question, choice));
        ASSERT_TRUE(viewer.workDone());
        if (choice == IDNO) {
            EXPECT_EQ(GetFileAttributesW(scratch.path(L"ran.txt").c_str()),
                      INVALID_FILE_ATTRIBUTES);
            EXPECT_TRUE(runFolders().empty()) << "nothing is extracted on No";
        }
    }
    // The batch file runs in a process of its own, so the mark may appear only after the viewer
    // has finished its part.
    EXPECT_TRUE(waitFor(workTimeout, [&] {
        return GetFileAttributesW(scratch.path(L"ran.txt").c_str()) != INVALID_FILE_ATTRIBUTES;
    }));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

TEST(ViewerOpenEntry, ATypeNoProgramOpensIsOfferedForExtraction) {
    Scratch scratch;
    Viewer viewer(makeOpenArchive(scratch));
    ASSERT_TRUE(viewer.listed);
    ASSERT_TRUE(doubleClickRow(viewer, L"data.kavx"));
    HWND box = waitForDialog(viewer.id(), L"VedUzoDizuVurere", workTimeout);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(dialogText(box).find(L"No program is associated"), std::wstring::npos)
        << narrow(dialogText(box));
    // Yes accepts the offer, and the Extract dialog opens as the next window.
    ASSERT_TRUE(answer(box, IDYES));
    HWND dialog = waitForDialog(viewer.id(), L"Extract");
    ASSERT_NE(dialog, nullptr);
    setText(GetDlgItem(dialog, targetBox), scratch.path(L"out"));
    ASSERT_TRUE(answer(dialog, IDOK));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(fileText(scratch.path(L"out\\data.kavx")), "no program reads this");
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// The viewer's window titled for an archive inside `outer`, of another process than the viewer.
HWND waitForNestedViewer(const Viewer& viewer, const std::wstring& entry,
                         const std::wstring& outer) {
    const std::wstring title = entry + L" in " + outer + L" - VedUzoDizuVurere";
    HWND found = nullptr;
    waitFor(workTimeout, [&] {
        found = ViewerProbe::findProcessWindow(0, [&](HWND window) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            return owner != viewer.id() && IsWindowVisible(window) &&
                   ViewerProbe::hasClass(window, ViewerProbe::frameClass) &&
                   ViewerProbe::windowText(window) == title;
        });
        return found != nullptr;
    });
    return found;
}

// Ends, at the last, the programs the process started and left running: a second viewer a case
// did not get to close.
class ChildrenEnder {
public:
    explicit ChildrenEnder(DWORD parent) : parent(parent) {}
    ChildrenEnder(const ChildrenEnder&) = delete;
    ChildrenEnder& operator=(const ChildrenEnder&) = delete;
    ~ChildrenEnder() {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W process{};
        process.dwSize = sizeof process;
        for (BOOL more = Process32FirstW(snapshot, &process); more;
             more = Process32NextW(snapshot, &process)) {
            if (process.th32ParentProcessID != parent) {
                continue;
            }
            if (HANDLE child = OpenProcess(PROCESS_TERMINATE, FALSE, process.th32ProcessID)) {
                TerminateProcess(child, 1);
                CloseHandle(child);
            }
        }
        CloseHandle(snapshot);
    }

private:
    DWORD parent;
};

// The names a viewer's window lists, in order.
std::vector<std::wstring> listedNames(HWND viewer) {
    const HWND list = ViewerProbe::findChild(viewer, WC_LISTVIEWW);
    std::vector<std::wstring> names;
    for (int row = 0; row < ViewerProbe::rowCount(viewer); ++row) {
        names.push_back(ViewerProbe::cellText(list, row, 0));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The command of the rows' menu, from a right click on the row and the item's key. A right click
// that brings no menu (lost under load) is tried again.
bool chooseFromRowMenu(const Viewer& viewer, const std::wstring& row, const char* key) {
    constexpr int tries = 3;
    constexpr DWORD menuTimeout = 5000;
    if (!mouseOnRow(viewer, row, 1)) {
        return false;
    }
    HWND menu = nullptr;
    for (int attempt = 0; attempt < tries && menu == nullptr; ++attempt) {
        if (!mouseOnRow(viewer, row, 3)) {
            return false;
        }
        menu = ViewerProbe::waitForProcessWindow(viewer.id(), L"#32768", nullptr, menuTimeout);
    }
    return menu != nullptr && ViewerProbe::waitForFront(viewer.id()) && press(key);
}

// An archive inside the archive opens in a second viewer named for both, which lists its
// entries: a .jar through "Open as archive", a .zip through Enter, and through Enter an .epub,
// which no program of the prefix opens. The second viewer keeps its file when the first ends,
// and a new start leaves it too; its own end removes it.
TEST(ViewerOpenEntry, AnArchiveInsideOpensInASecondWindowNamedForBoth) {
    struct Case {
        const wchar_t* entry;
        bool throughMenu;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {L"lib/inner.jar", true, {L"META-INF/", L"META-INF/MANIFEST.MF", L"a.txt", L"docs/b.txt"}},
        {L"archives/inner.zip", false, {L"a.txt", L"docs/b.txt"}},
        {L"books/inner.epub",
         false,
         {L"META-INF/container.xml", L"OEBPS/chapter.xhtml", L"mimetype"}},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(narrow(example.entry));
        Scratch scratch;
        const std::wstring outer = scratch.path(L"outer archive.zip");
        ASSERT_TRUE(CopyFileW(extractFixture(L"nested.zip").c_str(), outer.c_str(), FALSE));
        auto viewer = std::make_unique<Viewer>(outer);
        const ChildrenEnder ender(viewer->id());
        ASSERT_TRUE(viewer->listed);
        if (example.throughMenu) {
            ASSERT_TRUE(chooseFromRowMenu(*viewer, example.entry, "v"));
        } else {
            ASSERT_TRUE(mouseOnRow(*viewer, example.entry, 1));
            ASSERT_TRUE(ViewerProbe::waitForFront(viewer->id()));
            ASSERT_TRUE(press("Return"));
        }
        HWND inner = waitForNestedViewer(*viewer, example.entry, outer);
        ASSERT_NE(inner, nullptr);
        ASSERT_FALSE(ViewerProbe::waitForSummary(inner, listingTimeout).empty());
        EXPECT_EQ(listedNames(inner), example.names);
        const auto folders = runFolders();
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_EQ(viewer->closeAndWait(), 1);
        viewer.reset();
        const std::wstring file = folders[0] + L"\\1\\" + example.entry;
        EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
        {
            Viewer another(L"");
            ASSERT_NE(another.window, nullptr);
            EXPECT_EQ(runFolders(), folders);
            EXPECT_EQ(another.closeAndWait(), 1);
        }
        EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
        closeProgram(inner);
        EXPECT_TRUE(runFolders().empty());
    }
}

// An entry the reader refuses opens no second viewer: it gets the box a file that cannot be
// opened gets, or the one an entry that cannot be extracted gets, and leaves no folder behind.
TEST(ViewerOpenEntry, AnArchiveInsideThatCannotBeReadGetsTheBoxAndNoWindow) {
    struct Case {
        const wchar_t* archive;
        const wchar_t* entry;
        bool throughMenu;
        std::wstring said;
    };
    const Case cases[] = {
        {L"nested.zip", L"not-an-archive.zip", false,
         L"Failed to open a file=not-an-archive.zip in " + extractFixture(L"nested.zip") +
             L"\r\nException:No Zip Signature"},
        {L"damaged.zip", L"bad-crc.txt", true, L"Cannot open bad-crc.txt: CRC mismatch"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(narrow(example.entry));
        Viewer viewer(extractFixture(example.archive));
        const ChildrenEnder ender(viewer.id());
        ASSERT_TRUE(viewer.listed);
        if (example.throughMenu) {
            ASSERT_TRUE(chooseFromRowMenu(viewer, example.entry, "v"));
        } else {
            ASSERT_TRUE(doubleClickRow(viewer, example.entry));
        }
        HWND box = waitForDialog(viewer.id(), L"VedUzoDizuVurere", workTimeout);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(dialogText(box).find(example.said), std::wstring::npos)
            << narrow(dialogText(box));
        ASSERT_TRUE(answer(box, IDOK));
        EXPECT_EQ(waitForTitle((L" in " + extractFixture(example.archive)).c_str(), 0), nullptr);
        EXPECT_TRUE(runFolders().empty());
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// One archive of each method the program decodes (the entry opened is of that method), used as a
// person would: Test archive passes every entry, Extract writes what 7-Zip extracts, and Open
// hands the entry's bytes, as 7-Zip extracts them, to the program of its type.
TEST(ViewerMethods, EachMethodIsTestedExtractedAndOpenedAs7ZipExtractsIt) {
    Scratch scratch;
    struct Method {
        const wchar_t* name;
        std::wstring archive;
        const wchar_t* opened;
        // An entry of a method 7-Zip does not read (Zstandard's older number), which zipscan's
        // extraction test checks by its CRC.
        const wchar_t* unread;
    };
    const Method methods[] = {
        {L"Stored",
         makeArchive(scratch, "stored.zip", {{"docs/stored.txt", "kept as it is"}, {"b.txt", "b"}}),
         L"docs/stored.txt", nullptr},
        {L"Deflate", fixture(L"7z-deflate.zip"), L"docs/long.txt", nullptr},
        {L"BZip2", extractFixture(L"methods-infozip-bzip2.zip"), L"docs/long.txt", nullptr},
        {L"LZMA", extractFixture(L"methods-7z-lzma.zip"), L"docs/long.txt", nullptr},
        {L"XZ", extractFixture(L"methods-7z-xz.zip"), L"docs/long.txt", nullptr},
        {L"Zstandard", extractFixture(L"methods-zstd.zip"), L"docs/long.txt", L"older-number.txt"},
        {L"PPMd", extractFixture(L"methods-7z-ppmd.zip"), L"docs/long.txt", nullptr},
        {L"Deflate64", extractFixture(L"methods-7z-deflate64.zip"), L"docs/long.txt", nullptr},
    };
    for (const Method& method : methods) {
        SCOPED_TRACE(narrow(method.name));
        const std::string folder = narrow(method.name);
        auto theirs = sevenZipTree(scratch, method.archive, "7z-" + folder);
        Viewer viewer(method.archive);
        ASSERT_TRUE(viewer.listed);
        ASSERT_TRUE(viewer.startTest());
        HWND box = waitForDialog(viewer.id(), L"Test archive", workTimeout);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(dialogText(box).find(L" tested, 0 failed, 0 not tested"), std::wstring::npos)
            << narrow(dialogText(box));
        ASSERT_TRUE(answer(box, IDOK));
        const std::wstring target = scratch.path(std::wstring(L"out-") + method.name);
        extractTo(viewer, target);
        ASSERT_TRUE(viewer.workDone());
        HWND failures = findDialog(viewer.id(), nullptr);
        EXPECT_EQ(failures, nullptr) << narrow(dialogText(failures));
        auto ours = treeOf(target);
        if (method.unread != nullptr) {
            EXPECT_EQ(ours.count(method.unread), 1u);
            ours.erase(method.unread);
            theirs.erase(method.unread);
        }
        EXPECT_EQ(ours, theirs);
        ASSERT_TRUE(doubleClickRow(viewer, method.opened));
        const std::wstring path = method.opened;
        const std::wstring title = path.substr(path.rfind(L'/') + 1);
        HWND notepad = waitForTitle(title.c_str(), workTimeout);
        ASSERT_NE(notepad, nullptr);
        const auto folders = runFolders();
        ASSERT_EQ(folders.size(), 1u);
        std::wstring opened = folders[0] + L"\\1\\" + path;
        std::replace(opened.begin(), opened.end(), L'/', L'\\');
        EXPECT_EQ(fileText(opened), theirs[method.opened]);
        closeProgram(notepad);
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// A run folder whose lock nobody holds is removed at start; one held by a running program stays.
TEST(ViewerOpenEntry, FoldersOfEndedRunsAreRemovedAtStart) {
    const std::wstring stale = ViewerProbe::temporaryFolder() + runFolderPrefix + L"1-1";
    const std::wstring held = ViewerProbe::temporaryFolder() + runFolderPrefix + L"2-2";
    for (const auto& folder : {stale, held}) {
        CreateDirectoryW(folder.c_str(), nullptr);
        CreateDirectoryW((folder + L"\\1").c_str(), nullptr);
        writeFile(folder + L"\\1\\left.txt", "left behind");
        writeFile(folder + L"\\run.lock", "");
    }
    // Share mode 0 keeps others from opening the file while this handle is open, as a running
    // program would hold its lock. Because of the delete-on-close flag, CloseHandle also removes
    // run.lock, which the clean-up at the end relies on.
    HANDLE lock = CreateFileW((held + L"\\run.lock").c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    {
        // The inner block ends the viewer before the lock is released, so it meets the folder as
        // held from its start to its exit.
        Viewer viewer(L"");
        ASSERT_NE(viewer.window, nullptr);
        // The stale folder is gone, the held one remains, and the viewer has not made one of its
        // own, since no entry was opened.
        EXPECT_EQ(runFolders(), std::vector<std::wstring>{held});
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
    CloseHandle(lock);
    // RemoveDirectoryW takes empty folders only, so the file goes first, then the folder around
    // it, then the run folder.
    DeleteFileW((held + L"\\1\\left.txt").c_str());
    RemoveDirectoryW((held + L"\\1").c_str());
    RemoveDirectoryW(held.c_str());
}

} // namespace

namespace {

std::string screenPoint(POINT point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// drop-target-probe in a process of its own, copying what is dropped on its window into
// `folder`; ended at the last if it is still running.
class DropTarget {
public:
    explicit DropTarget(const std::wstring& folder) : folder(folder) {
        CreateDirectoryW(folder.c_str(), nullptr);
        std::wstring line =
            L"\"" + ViewerProbe::programFolder() + L"\\drop-target-probe.exe\" \"" + folder + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &probe)) {
            window = waitForTitle(L"KAV drop target", startTimeout);
        }
    }
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;
    ~DropTarget() {
        if (probe.hProcess == nullptr) {
            return;
        }
        if (WaitForSingleObject(probe.hProcess, exitTimeout) != WAIT_OBJECT_0) {
            TerminateProcess(probe.hProcess, 1);
        }
        CloseHandle(probe.hThread);
        CloseHandle(probe.hProcess);
    }

    // Drags the selected rows by the row at `from` onto the window with the mouse, checking that
    // nothing is extracted before the drop; true once the target has taken the drop.
    bool dropFrom(HWND list, int from) const {
        SendMessageW(list, LVM_ENSUREVISIBLE, from, FALSE);
        POINT start = ViewerProbe::middle(ViewerProbe::cellRect(list, from, 0));
        ClientToScreen(list, &start);
        RECT area{};
        GetClientRect(window, &area);
        POINT to = ViewerProbe::middle(area);
        ClientToScreen(window, &to);
        if (!ViewerProbe::xdotool("mousemove " + screenPoint(start) +
                                  " mousedown 1 mousemove_relative 10 10 sleep 0.2"
                                  " mousemove_relative 10 10 sleep 0.2 mousemove " +
                                  screenPoint(to) +
                                  " sleep 0.3 mousemove_relative 5 5 sleep 0.3")) {
            return false;
        }
        EXPECT_TRUE(runFolders().empty()) << "nothing is extracted before the drop";
        return ViewerProbe::xdotool("mouseup 1") && waitFor(workTimeout, [&] {
                   return GetFileAttributesW((folder + L"\\done").c_str()) !=
                          INVALID_FILE_ATTRIBUTES;
               });
    }
    // What was dropped, by its path below the folder.
    std::map<std::wstring, std::string> dropped() const {
        auto tree = treeOf(folder);
        tree.erase(L"done");
        return tree;
    }

    HWND window = nullptr;

private:
    std::wstring folder;
    PROCESS_INFORMATION probe{};
};

// A file row and a folder row dragged onto a window of another process arrive there as the
// file and the folder's tree; nothing is extracted before the drop asks for the files.
TEST(ViewerDragOut, RowsDroppedOnAnotherProgramArriveAsFilesExtractedOnlyOnTheDrop) {
    Scratch scratch;
    DropTarget target(scratch.path(L"dropped"));
    ASSERT_NE(target.window, nullptr);
    Viewer viewer(fixture(L"7z-deflate.zip"));
    ASSERT_TRUE(viewer.listed);
    const HWND list = viewer.list();
    const int file = rowNamed(viewer, L"a.txt");
    const int folder = rowNamed(viewer, L"docs/sub/");
    ASSERT_TRUE(
        ViewerProbe::clickAt(list, ViewerProbe::middle(ViewerProbe::cellRect(list, file, 0))));
    ASSERT_TRUE(ViewerProbe::clickAt(
        list, ViewerProbe::middle(ViewerProbe::cellRect(list, folder, 0)), 1, "ctrl"));
    ASSERT_TRUE(ViewerProbe::answers(viewer.window));
    ASSERT_TRUE(target.dropFrom(list, file));
    const auto unzipped = unzipTree(scratch, fixture(L"7z-deflate.zip"), "unzip");
    const std::map<std::wstring, std::string> expected = {
        {L"a.txt", unzipped.at(L"a.txt")},
        {L"sub/", ""},
        {L"sub/one.txt", unzipped.at(L"docs/sub/one.txt")},
    };
    EXPECT_EQ(target.dropped(), expected);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

} // namespace

namespace {

// Clicks the row of that name, scrolled into view first, holding the modifier if one is given.
bool clickRow(const Viewer& viewer, const std::wstring& name, const char* modifier = nullptr) {
    const int row = rowNamed(viewer, name);
    if (row < 0) {
        return false;
    }
    const HWND list = viewer.list();
    SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
    return ViewerProbe::clickAt(list, ViewerProbe::middle(ViewerProbe::cellRect(list, row, 0)), 1,
                                modifier) &&
           ViewerProbe::answers(viewer.window);
}

// The names of the rows the list shows selected, as unzip is given them: a folder row as the
// pattern of everything under it.
std::vector<std::wstring> selectedNames(const Viewer& viewer) {
    std::vector<std::wstring> names;
    for (int row : ViewerProbe::selectedRows(viewer.list())) {
        names.push_back(ViewerProbe::cellText(viewer.list(), row, 0));
        if (names.back().back() == L'/') {
            names.back() += L"*";
        }
    }
    return names;
}

// Types the text into the filter box, reached with Ctrl+F, and waits for that many rows.
bool filterRows(const Viewer& viewer, const char* text, int rows) {
    return press("ctrl+f") && type(text) &&
           waitFor(dialogTimeout, [&] { return ViewerProbe::rowCount(viewer.window) == rows; });
}

std::vector<std::wstring> shownNames(const Viewer& viewer) {
    std::vector<std::wstring> names;
    for (int row = 0; row < ViewerProbe::rowCount(viewer.window); ++row) {
        names.push_back(ViewerProbe::cellText(viewer.list(), row, 0));
    }
    return names;
}

// The shuffled archive's directory order is nowhere the order by name: each way of choosing
// rows writes what unzip writes of the names those rows show.
TEST(ViewerExtract, WritesTheRowsChosenWhateverTheDirectoryOrder) {
    const std::wstring archive = extractFixture(L"shuffled.zip");
    Scratch scratch;
    Viewer viewer(archive);
    ASSERT_TRUE(viewer.listed);
    ASSERT_EQ(ViewerProbe::rowCount(viewer.window), 93);
    int round = 0;
    const auto expectWritten = [&](const std::vector<std::wstring>& names) {
        const std::wstring folder = L"out-" + std::to_wstring(++round);
        extractTo(viewer, scratch.path(folder));
        ASSERT_TRUE(viewer.workDone());
        HWND box = findDialog(viewer.id(), nullptr);
        EXPECT_EQ(box, nullptr) << narrow(dialogText(box));
        EXPECT_EQ(treeOf(scratch.path(folder)),
                  unzipTree(scratch, archive, "unzip-" + narrow(folder), "", names));
    };
    {
        SCOPED_TRACE("the filter, nothing selected");
        ASSERT_TRUE(viewer.activate());
        ASSERT_TRUE(filterRows(viewer, "keep/", 31));
        expectWritten(shownNames(viewer));
        ASSERT_TRUE(viewer.activate());
        ASSERT_TRUE(press("Escape"));
        ASSERT_TRUE(
            waitFor(dialogTimeout, [&] { return ViewerProbe::rowCount(viewer.window) == 93; }));
    }
    {
        SCOPED_TRACE("rows clicked with Ctrl");
        ASSERT_TRUE(clickRow(viewer, L"alpha/a02"));
        ASSERT_TRUE(clickRow(viewer, L"alpha/a05", "ctrl"));
        ASSERT_TRUE(clickRow(viewer, L"zeta/z10", "ctrl"));
        EXPECT_EQ(selectedNames(viewer),
                  (std::vector<std::wstring>{L"alpha/a02", L"alpha/a05", L"zeta/z10"}));
        expectWritten(selectedNames(viewer));
    }
    {
        SCOPED_TRACE("a Shift range");
        ASSERT_TRUE(clickRow(viewer, L"alpha/a02"));
        ASSERT_TRUE(clickRow(viewer, L"alpha/a05", "shift"));
        EXPECT_EQ(selectedNames(viewer).size(), 4u);
        expectWritten(selectedNames(viewer));
    }
    {
        SCOPED_TRACE("a folder row");
        ASSERT_TRUE(clickRow(viewer, L"keep/"));
        expectWritten(selectedNames(viewer));
    }
    {
        SCOPED_TRACE("Ctrl+A");
        ASSERT_TRUE(clickRow(viewer, L"alpha/a00"));
        ASSERT_TRUE(press("ctrl+a"));
        ASSERT_TRUE(waitFor(dialogTimeout, [&] { return selectedNames(viewer).size() == 93; }));
        expectWritten({});
    }
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Rows the filter hides are not taken, selected or not: Ctrl+E takes the selected rows shown, or
// every row shown when none of them is selected, and says why when there is none.
TEST(ViewerExtract, ExtractTakesTheRowsShownWhenTheSelectionIsHidden) {
    // As a person meets it at the usual and at a high DPI, where rows and boxes are larger.
    for (const DWORD dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        ViewerProbe::ScreenDpi screen(dpi);
        const std::wstring archive = extractFixture(L"shuffled.zip");
        Scratch scratch;
        Viewer viewer(archive);
        ASSERT_TRUE(viewer.listed);
        ASSERT_TRUE(clickRow(viewer, L"alpha/a02"));
        ASSERT_TRUE(filterRows(viewer, "keep/", 31));
        ASSERT_TRUE(ViewerProbe::selectedRows(viewer.list()).empty());
        extractTo(viewer, scratch.path(L"shown"));
        ASSERT_TRUE(viewer.workDone());
        EXPECT_EQ(treeOf(scratch.path(L"shown")),
                  unzipTree(scratch, archive, "unzip-shown", "", shownNames(viewer)));

        ASSERT_TRUE(clickRow(viewer, L"keep/k03", "ctrl"));
        extractTo(viewer, scratch.path(L"selected"));
        ASSERT_TRUE(viewer.workDone());
        EXPECT_EQ(treeOf(scratch.path(L"selected")),
                  unzipTree(scratch, archive, "unzip-selected", "", {L"keep/k03"}));

        ASSERT_TRUE(viewer.activate());
        ASSERT_TRUE(filterRows(viewer, "x", 0));
        ASSERT_TRUE(press("ctrl+e"));
        HWND box = waitForDialog(viewer.id(), L"VedUzoDizuVurere");
        ASSERT_NE(box, nullptr);
        EXPECT_NE(dialogText(box).find(L"No row is shown"), std::wstring::npos)
            << narrow(dialogText(box));
        ASSERT_TRUE(answer(box, IDOK));
        EXPECT_EQ(findDialog(viewer.id(), L"Extract"), nullptr);
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// Dragged out of the shuffled archive, a Shift range and a folder row arrive as unzip writes
// those names, each under its last part as a folder window takes it.
TEST(ViewerDragOut, TheRowsDroppedAreThoseChosenWhateverTheDirectoryOrder) {
    const std::wstring archive = extractFixture(L"shuffled.zip");
    Scratch scratch;
    DropTarget target(scratch.path(L"dropped"));
    ASSERT_NE(target.window, nullptr);
    Viewer viewer(archive);
    ASSERT_TRUE(viewer.listed);
    ASSERT_TRUE(clickRow(viewer, L"alpha/a03"));
    ASSERT_TRUE(clickRow(viewer, L"alpha/a06", "shift"));
    ASSERT_TRUE(clickRow(viewer, L"keep/", "ctrl"));
    const std::vector<std::wstring> names = selectedNames(viewer);
    ASSERT_EQ(names.size(), 5u);
    ASSERT_TRUE(target.dropFrom(viewer.list(), rowNamed(viewer, L"alpha/a03")));
    std::map<std::wstring, std::string> expected;
    for (const auto& [path, bytes] : unzipTree(scratch, archive, "unzip", "", names)) {
        expected[path.rfind(L"alpha/", 0) == 0 ? path.substr(6) : path] = bytes;
    }
    expected.erase(L"");
    EXPECT_EQ(target.dropped(), expected);
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Zip bombs are listed row by row, and Test, Extract and Open refuse each overlapping entry by
// name before decoding it: the quoted one declares 10 GiB.
TEST(ViewerBombs, AreListedWholeAndRefusedByTestExtractAndOpen) {
    const std::wstring refusal = L": overlaps another entry (possible zip bomb)";
    struct Case {
        const wchar_t* archive;
        int rows;
        std::wstring tested;
        std::wstring refused;
        std::vector<std::wstring> extracted;
    };
    const Case cases[] = {
        {L"bomb-shared-header.zip",
         3,
         L"3 entries tested, 2 failed, 0 not tested",
         L"b.txt",
         {L"sound.txt"}},
        {L"bomb-quoted.zip", 250, L"250 entries tested, 250 failed, 0 not tested", L"000", {}},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(narrow(example.archive));
        Scratch scratch;
        Viewer viewer(extractFixture(example.archive));
        ASSERT_TRUE(viewer.listed);
        EXPECT_EQ(ViewerProbe::rowCount(viewer.window), example.rows);
        ASSERT_TRUE(viewer.startTest());
        HWND box = waitForDialog(viewer.id(), L"Test archive", workTimeout);
        ASSERT_NE(box, nullptr);
        std::wstring text = dialogText(box);
        EXPECT_NE(text.find(example.tested), std::wstring::npos) << narrow(text);
        EXPECT_NE(text.find(example.refused + refusal), std::wstring::npos) << narrow(text);
        ASSERT_TRUE(answer(box, IDOK));

        extractTo(viewer, scratch.path(L"out"));
        ASSERT_TRUE(viewer.workDone());
        box = waitForDialog(viewer.id(), L"Extract", workTimeout);
        ASSERT_NE(box, nullptr);
        text = dialogText(box);
        EXPECT_NE(text.find(example.refused + refusal), std::wstring::npos) << narrow(text);
        ASSERT_TRUE(answer(box, IDOK));
        std::vector<std::wstring> written;
        for (const auto& [path, bytes] : treeOf(scratch.path(L"out"))) {
            written.push_back(path);
        }
        EXPECT_EQ(written, example.extracted);

        ASSERT_TRUE(doubleClickRow(viewer, example.refused));
        box = waitForDialog(viewer.id(), L"VedUzoDizuVurere", workTimeout);
        ASSERT_NE(box, nullptr);
        text = dialogText(box);
        EXPECT_NE(text.find(L"Cannot open " + example.refused + refusal), std::wstring::npos)
            << narrow(text);
        ASSERT_TRUE(answer(box, IDOK));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// The program started with one of the shell's verbs, as Explorer's menu starts it; its exit code
// once it has ended, or -1 when it was still running after the work's timeout.
class VerbRun {
public:
    VerbRun(const wchar_t* verb, const std::wstring& archive) {
        std::wstring line = L"\"" + ViewerProbe::programFolder() + L"\\VedUzoDizuVurere.exe\" " +
                            verb + L" \"" + archive + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process) != 0;
    }
    VerbRun(const VerbRun&) = delete;
    VerbRun& operator=(const VerbRun&) = delete;
    ~VerbRun() {
        if (started) {
            TerminateProcess(process.hProcess, 0);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }

    long exitCode() const {
        DWORD code = 0;
        if (!started || WaitForSingleObject(process.hProcess, workTimeout) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(process.hProcess, &code)) {
            return -1;
        }
        return static_cast<long>(code);
    }

    bool started = false;
    PROCESS_INFORMATION process{};
};

// "Extract here" and "Extract to", on an archive in a folder whose name has a space and a letter
// beyond ASCII: the tree unzip writes, beside the archive or in a folder of its name, exit 0,
// and no window of the viewer's own.
TEST(ViewerShellVerb, ExtractHereAndExtractToWriteWhatUnzipWritesAndEndWithZero) {
    const std::wstring fixtureArchive = extractFixture(L"shuffled.zip");
    Scratch scratch;
    const auto expected = unzipTree(scratch, fixtureArchive, "unzip");
    for (const wchar_t* verb : {L"/extract-here", L"/extract-to"}) {
        SCOPED_TRACE(narrow(verb));
        const bool here = std::wstring(verb) == L"/extract-here";
        const std::wstring folder =
            scratch.path(here ? L"my \u00e4rchives here" : L"my \u00e4rchives to");
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        const std::wstring archive = folder + L"\\s\u00e9ries one.zip";
        ASSERT_TRUE(CopyFileW(fixtureArchive.c_str(), archive.c_str(), FALSE));
        VerbRun run(verb, archive);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode(), 0);
        EXPECT_EQ(ViewerProbe::waitForWindow(run.process.dwProcessId, 0), nullptr);
        DeleteFileW(archive.c_str());
        EXPECT_EQ(treeOf(here ? folder : folder + L"\\s\u00e9ries one"), expected);
    }
}

// The verbs ask what the viewer asks: here the password, typed into its box; an archive that
// cannot be read, or an entry that cannot be written, gives zipscan -x's exit status.
TEST(ViewerShellVerb, AsksForThePasswordAndEndsWithZipscansStatus) {
    Scratch scratch;
    const std::wstring encrypted = extractFixture(L"infozip-encrypted-deflated.zip");
    const std::wstring archive = scratch.path(L"locked.zip");
    ASSERT_TRUE(CopyFileW(encrypted.c_str(), archive.c_str(), FALSE));
    {
        VerbRun run(L"/extract-to", archive);
        HWND dialog = waitForDialog(run.process.dwProcessId, L"Password");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(bringToFront(dialog));
        ASSERT_TRUE(type(fixturePassword));
        ASSERT_TRUE(ViewerProbe::answers(dialog));
        ASSERT_TRUE(press("Return"));
        EXPECT_EQ(run.exitCode(), 0);
        EXPECT_EQ(treeOf(scratch.path(L"locked")),
                  unzipTree(scratch, encrypted, "unzip", std::string("-P ") + fixturePassword));
    }
    writeFile(scratch.path(L"not an archive.zip"), "plain text, no archive");
    VerbRun unreadable(L"/extract-here", scratch.path(L"not an archive.zip"));
    EXPECT_EQ(unreadable.exitCode(), 1);
    const std::wstring damagedArchive = scratch.path(L"damaged.zip");
    ASSERT_TRUE(CopyFileW(extractFixture(L"damaged.zip").c_str(), damagedArchive.c_str(), FALSE));
    VerbRun damaged(L"/extract-to", damagedArchive);
    EXPECT_EQ(damaged.exitCode(), 4);
}

// Over a folder that holds the files already, a verb asks as the viewer does: Replace all puts
// the archive's files back, Skip all keeps the user's, and either way the run ends with 0.
TEST(ViewerShellVerb, AsksAboutFilesThereAlreadyAndKeepsThoseTheUserKeeps) {
    const std::wstring fixtureArchive = extractFixture(L"shuffled.zip");
    Scratch scratch;
    const auto expected = unzipTree(scratch, fixtureArchive, "unzip");
    const std::wstring archive = scratch.path(L"again.zip");
    ASSERT_TRUE(CopyFileW(fixtureArchive.c_str(), archive.c_str(), FALSE));
    {
        VerbRun first(L"/extract-to", archive);
        ASSERT_EQ(first.exitCode(), 0);
    }
    const std::wstring changed = scratch.path(L"again\\alpha\\a00");
    for (const auto& [button, kept] : {std::pair{replaceAllButton, false}, {skipAllButton, true}}) {
        SCOPED_TRACE(kept ? "skip all" : "replace all");
        writeFile(changed, "the user's own\n");
        VerbRun run(L"/extract-to", archive);
        HWND question = waitForDialog(run.process.dwProcessId, L"Existing file");
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(answer(question, button));
        EXPECT_EQ(run.exitCode(), 0);
        auto wanted = expected;
        if (kept) {
            wanted[L"alpha/a00"] = "the user's own\n";
        }
        EXPECT_EQ(treeOf(scratch.path(L"again")), wanted);
    }
}

} // namespace

namespace {

constexpr int keepBothButton = 104;
constexpr int progressText = 1020;

// Where the dialog ought to be: over the middle of the owner, moved onto the owner's monitor as
// far as it must be to lie wholly in its work area.
void expectCentredOnOwner(HWND dialog, HWND owner) {
    RECT ownerRect{};
    RECT box{};
    GetWindowRect(owner, &ownerRect);
    GetWindowRect(dialog, &box);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    const auto within = [](long middle, long length, long low, long high) {
        return std::max(low, std::min(middle - length / 2, high - length));
    };
    const long x = within((ownerRect.left + ownerRect.right) / 2, width, work.left, work.right);
    const long y = within((ownerRect.top + ownerRect.bottom) / 2, height, work.top, work.bottom);
    EXPECT_NEAR(box.left, x, 1) << narrow(ViewerProbe::windowText(dialog));
    EXPECT_NEAR(box.top, y, 1) << narrow(ViewerProbe::windowText(dialog));
}

// Extract, the password and the progress open over the middle of the main window, not over the
// rows at its top-left; with the window half off its monitor, they stay on the monitor.
TEST(ViewerDialogs, ExtractPasswordAndProgressOpenCentredOnTheMainWindowAndItsMonitor) {
    for (const bool halfOff : {false, true}) {
        SCOPED_TRACE(halfOff ? "the window half off the monitor's left" : "the window in place");
        Scratch scratch;
        Viewer viewer(extractFixture(L"infozip-encrypted-deflated.zip"));
        ASSERT_TRUE(viewer.listed);
        if (halfOff) {
            RECT placed{};
            GetWindowRect(viewer.window, &placed);
            SetWindowPos(viewer.window, nullptr, -(placed.right - placed.left) / 2, placed.top, 0,
                         0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ASSERT_TRUE(ViewerProbe::answers(viewer.window));
        }
        HWND dialog = viewer.openExtractDialog();
        ASSERT_NE(dialog, nullptr);
        expectCentredOnOwner(dialog, viewer.window);
        setText(GetDlgItem(dialog, targetBox), scratch.path(L"out"));
        ASSERT_TRUE(answer(dialog, IDOK));
        HWND password = waitForDialog(viewer.id(), L"Password");
        ASSERT_NE(password, nullptr);
        expectCentredOnOwner(password, viewer.window);
        HWND progress = findDialog(viewer.id(), L"Extracting");
        ASSERT_NE(progress, nullptr);
        expectCentredOnOwner(progress, viewer.window);
        ASSERT_TRUE(answer(password, IDCANCEL));
        ASSERT_TRUE(viewer.workDone());
        HWND box = waitForDialog(viewer.id(), L"Extract");
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(answer(box, IDOK));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

// Sets the file's last-write time to a local date and time.
void setLocalTime(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour) {
    SYSTEMTIME local{};
    local.wYear = year;
    local.wMonth = month;
    local.wDay = day;
    local.wHour = hour;
    SYSTEMTIME universal{};
    FILETIME time{};
    TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal);
    SystemTimeToFileTime(&universal, &time);
    HANDLE file =
        CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

// The line of the text that starts with `start`, or empty.
std::wstring lineStarting(const std::wstring& text, const std::wstring& start) {
    const std::size_t found = text.find(start);
    if (found == std::wstring::npos) {
        return L"";
    }
    return text.substr(found, text.find_first_of(L"\r\n", found) - found);
}

// The question shows the size and time of the file there and of the entry; Keep both writes the
// entry beside the file, under the first numbered name not taken.
TEST(ViewerExtract, TheCollisionBoxShowsBothFilesAndKeepBothWritesTheEntryBesideThem) {
    Scratch scratch;
    const std::wstring target = scratch.path(L"out");
    CreateDirectoryW(target.c_str(), nullptr);
    writeFile(target + L"\\a.txt", "older");
    setLocalTime(target + L"\\a.txt", 2001, 2, 3, 4);
    writeFile(target + L"\\a (2).txt", "older too");
    Viewer viewer(fixture(L"infozip-plain.zip"));
    ASSERT_TRUE(viewer.listed);
    extractTo(viewer, target);
    HWND question = waitForDialog(viewer.id(), L"Existing file");
    ASSERT_NE(question, nullptr);
    const std::wstring text = dialogText(question);
    // The entry's date is 2009/03/01 9:33.
    const std::wstring there = lineStarting(text, L"There: 5 bytes, modified ");
    const std::wstring inArchive = lineStarting(text, L"In the archive: 12 bytes, modified ");
    EXPECT_NE(there.find(L"2001"), std::wstring::npos) << narrow(text);
    EXPECT_NE(inArchive.find(L"2009"), std::wstring::npos) << narrow(text);
    ASSERT_TRUE(answer(question, keepBothButton));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(findDialog(viewer.id(), nullptr), nullptr) << "nothing went wrong";
    const auto unzipped = unzipTree(scratch, fixture(L"infozip-plain.zip"), "unzip");
    EXPECT_EQ(fileText(target + L"\\a.txt"), "older");
    EXPECT_EQ(fileText(target + L"\\a (2).txt"), "older too");
    EXPECT_EQ(fileText(target + L"\\a (3).txt"), unzipped.at(L"a.txt"));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// While the first question is up, the progress window shows the run's totals, and one entry is
// one "entry".
TEST(ViewerExtract, WhileTheFirstQuestionIsUpTheProgressShowsTheTotals) {
    Scratch scratch;
    const std::wstring archive =
        makeArchive(scratch, "one.zip", {{"one.txt", "twenty-two characters!"}});
    const std::wstring target = scratch.path(L"out");
    CreateDirectoryW(target.c_str(), nullptr);
    writeFile(target + L"\\one.txt", "older");
    Viewer viewer(archive);
    ASSERT_TRUE(viewer.listed);
    extractTo(viewer, target);
    HWND question = waitForDialog(viewer.id(), L"Existing file");
    ASSERT_NE(question, nullptr);
    HWND progress = findDialog(viewer.id(), L"Extracting");
    ASSERT_NE(progress, nullptr);
    const std::wstring totals = L"0 of 1 entry, 0 bytes of 22 bytes";
    EXPECT_TRUE(waitFor(dialogTimeout, [&] {
        return controlText(GetDlgItem(progress, progressText)) == totals;
    })) << narrow(controlText(GetDlgItem(progress, progressText)));
    ASSERT_TRUE(answer(question, skipButton));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// An entry that cannot be opened says why, by its name, not in an extraction's summary.
TEST(ViewerOpenEntry, AnEntryThatCannotBeDecodedSaysWhyItCannotBeOpened) {
    struct Case {
        const wchar_t* archive;
        const wchar_t* entry;
        const wchar_t* said;
    };
    // A dictionary larger than the 32-bit build holds, and damaged data.
    const Case cases[] = {
        {L"..\\extract\\methods-large-dictionary.zip", L"lzma.bin",
         L"Cannot open lzma.bin: needs 1,536 MB of memory"},
        {L"..\\extract\\damaged.zip", L"bad-crc.txt", L"Cannot open bad-crc.txt: CRC mismatch"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(narrow(example.archive));
        Viewer viewer(fixture(example.archive));
        ASSERT_TRUE(viewer.listed);
        ASSERT_TRUE(doubleClickRow(viewer, example.entry));
        HWND box = waitForDialog(viewer.id(), nullptr, workTimeout);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(ViewerProbe::windowText(box), L"VedUzoDizuVurere");
        EXPECT_NE(dialogText(box).find(example.said), std::wstring::npos)
            << narrow(dialogText(box));
        ASSERT_TRUE(answer(box, IDOK));
        EXPECT_EQ(viewer.closeAndWait(), 1);
    }
}

} // namespace

namespace {

// The folder pane and the rows of a folder, driven as a person drives them: each key waits for
// the viewer in front, each click for its point to show the window it is for.
HWND paneOf(const Viewer& viewer) {
    return ViewerProbe::findChild(viewer.window, WC_TREEVIEWW);
}

bool pressInFront(const Viewer& viewer, const char* key) {
    return ViewerProbe::waitForFront(viewer.id()) && press(key) &&
           ViewerProbe::answers(viewer.window);
}

bool typeInFront(const Viewer& viewer, const char* text) {
    return ViewerProbe::waitForFront(viewer.id()) && type(text) &&
           ViewerProbe::answers(viewer.window);
}

// A click on the item's text.
bool clickItem(const Viewer& viewer, HTREEITEM item) {
    const HWND pane = paneOf(viewer);
    if (item == nullptr) {
        return false;
    }
    SendMessageW(pane, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    return ViewerProbe::waitForFront(viewer.id()) &&
           ViewerProbe::clickAt(pane, ViewerProbe::middle(ViewerProbe::treeItemRect(pane, item))) &&
           ViewerProbe::answers(viewer.window);
}

// The archive's item, below "All entries".
HTREEITEM archiveItem(const Viewer& viewer) {
    const HWND pane = paneOf(viewer);
    return ViewerProbe::treeItem(pane, ViewerProbe::treeItem(pane, nullptr, TVGN_ROOT), TVGN_NEXT);
}

// The item's folder at `index`, in the pane's order by name, once the item has been clicked and
// opened with Right as a person opens it; null when it has none there.
HTREEITEM openedChild(const Viewer& viewer, HTREEITEM item, int index) {
    const HWND pane = paneOf(viewer);
    if (!clickItem(viewer, item) || !pressInFront(viewer, "Right") || !waitFor(dialogTimeout, [&] {
            return ViewerProbe::treeItem(pane, item, TVGN_CHILD) != nullptr;
        })) {
        return nullptr;
    }
    HTREEITEM child = ViewerProbe::treeItem(pane, item, TVGN_CHILD);
    for (int step = 0; step < index && child != nullptr; ++step) {
        child = ViewerProbe::treeItem(pane, child, TVGN_NEXT);
    }
    return child;
}

// Waits for the list to show these names, top to bottom.
bool showsNames(const Viewer& viewer, const std::vector<std::wstring>& names) {
    const bool shown = waitFor(dialogTimeout, [&] { return shownNames(viewer) == names; });
    if (!shown) {
        std::string seen;
        for (const std::wstring& name : shownNames(viewer)) {
            seen += " " + narrow(name);
        }
        std::fprintf(stderr, "the list shows:%s\n", seen.c_str());
    }
    return shown;
}

std::wstring shownLocation(const Viewer& viewer) {
    return ViewerProbe::statusPart(ViewerProbe::findChild(viewer.window, STATUSCLASSNAMEW), 0);
}

bool endsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// unzip's tree of the entries under `prefix`, with their names made relative to it.
std::map<std::wstring, std::string> unzipBelow(const Scratch& scratch, const std::wstring& archive,
                                               const std::string& folder,
                                               const std::wstring& prefix,
                                               const std::vector<std::wstring>& names) {
    std::map<std::wstring, std::string> relative;
    for (const auto& [path, bytes] : unzipTree(scratch, archive, folder, "", names)) {
        if (path.rfind(prefix, 0) == 0 && path.size() > prefix.size()) {
            relative[path.substr(prefix.size())] = bytes;
        }
    }
    return relative;
}

// An archive made by zip -D, which records no folders: they are only implied by the names.
std::wstring makeArchiveWithoutFolderRecords(const Scratch& scratch) {
    const std::string tree = scratch.unixPath("tree");
    EXPECT_TRUE(
        runUnix("mkdir -p " + tree + "/src/lib/deep " + tree + "/doc && cd " + tree +
                " && printf 'top\\n' >top.txt && printf 'main\\n' >src/main.c && "
                "printf 'lib\\n' >src/lib/lib.c && printf 'deep\\n' >src/lib/deep/d.h && "
                "printf 'guide\\n' >doc/guide.txt && zip -qrD ../implied.zip top.txt src doc"));
    return scratch.path(L"implied.zip");
}

TEST(ViewerFolders, ClicksOnThePaneEnterAndBackspaceMoveThroughTheFolders) {
    Viewer viewer(fixture(L"7z-deflate.zip"));
    ASSERT_TRUE(viewer.listed);
    const HWND pane = paneOf(viewer);
    ASSERT_NE(pane, nullptr);
    const HTREEITEM archive = archiveItem(viewer);
    const HTREEITEM docs = openedChild(viewer, archive, 0);
    ASSERT_NE(docs, nullptr);
    EXPECT_TRUE(showsNames(viewer, {L"docs", L"a.txt", L"café.txt", L"empty.txt"}));
    EXPECT_TRUE(endsWith(shownLocation(viewer), L"7z-deflate.zip"));
    ASSERT_TRUE(clickItem(viewer, docs));
    EXPECT_TRUE(showsNames(viewer, {L"sub", L"long.txt"}));
    EXPECT_TRUE(endsWith(shownLocation(viewer), L"7z-deflate.zip\\docs"));
    // Enter on a folder row opens it; the pane follows.
    ASSERT_TRUE(clickRow(viewer, L"sub"));
    ASSERT_TRUE(pressInFront(viewer, "Return"));
    EXPECT_TRUE(showsNames(viewer, {L"one.txt"}));
    EXPECT_TRUE(endsWith(shownLocation(viewer), L"7z-deflate.zip\\docs\\sub"));
    const HTREEITEM sub = ViewerProbe::treeItem(pane, nullptr, TVGN_CARET);
    EXPECT_EQ(ViewerProbe::treeItem(pane, sub, TVGN_PARENT), docs);
    // Backspace goes up, the folder come from in focus, and stops at the archive's root.
    ASSERT_TRUE(pressInFront(viewer, "BackSpace"));
    EXPECT_TRUE(showsNames(viewer, {L"sub", L"long.txt"}));
    EXPECT_EQ(ViewerProbe::treeItem(pane, nullptr, TVGN_CARET), docs);
    EXPECT_EQ(ViewerProbe::focusedRow(viewer.list()), 0);
    ASSERT_TRUE(pressInFront(viewer, "alt+Up"));
    EXPECT_TRUE(showsNames(viewer, {L"docs", L"a.txt", L"café.txt", L"empty.txt"}));
    ASSERT_TRUE(pressInFront(viewer, "BackSpace"));
    EXPECT_EQ(ViewerProbe::treeItem(pane, nullptr, TVGN_CARET), archive);
    EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 4);
    // "All entries" is the list as it always was.
    ASSERT_TRUE(clickItem(viewer, ViewerProbe::treeItem(pane, nullptr, TVGN_ROOT)));
    EXPECT_TRUE(waitFor(dialogTimeout, [&] { return ViewerProbe::rowCount(viewer.window) == 7; }));
    EXPECT_EQ(ViewerProbe::cellText(viewer.list(), 2, 0), L"docs/");
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// The filter within a folder finds the matches in its whole subtree, named below it.
TEST(ViewerFolders, TheFilterInAFolderSearchesItsSubtree) {
    Viewer viewer(fixture(L"7z-deflate.zip"));
    ASSERT_TRUE(viewer.listed);
    const HTREEITEM docs = openedChild(viewer, archiveItem(viewer), 0);
    ASSERT_TRUE(clickItem(viewer, docs));
    ASSERT_TRUE(showsNames(viewer, {L"sub", L"long.txt"}));
    ASSERT_TRUE(pressInFront(viewer, "ctrl+f"));
    ASSERT_TRUE(typeInFront(viewer, "one"));
    EXPECT_TRUE(showsNames(viewer, {L"sub/one.txt"}));
    ASSERT_TRUE(pressInFront(viewer, "Escape"));
    EXPECT_TRUE(showsNames(viewer, {L"sub", L"long.txt"}));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Extract in a folder writes names below it, as unzip writes the same entries made relative: its
// rows with nothing selected, then a folder row, which takes its tree under its own name.
TEST(ViewerFolders, ExtractInAFolderWritesTheNamesBelowIt) {
    const std::wstring archive = extractFixture(L"shuffled.zip");
    Scratch scratch;
    Viewer viewer(archive);
    ASSERT_TRUE(viewer.listed);
    // The archive's folders by name: alpha, keep, zeta.
    const HTREEITEM keep = openedChild(viewer, archiveItem(viewer), 1);
    ASSERT_TRUE(clickItem(viewer, keep));
    ASSERT_TRUE(waitFor(dialogTimeout, [&] { return ViewerProbe::rowCount(viewer.window) == 30; }));
    extractTo(viewer, scratch.path(L"rows"));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(treeOf(scratch.path(L"rows")),
              unzipBelow(scratch, archive, "unzip-rows", L"keep/", {L"keep/*"}));
    ASSERT_TRUE(clickItem(viewer, archiveItem(viewer)));
    ASSERT_TRUE(showsNames(viewer, {L"alpha", L"keep", L"zeta"}));
    ASSERT_TRUE(clickRow(viewer, L"zeta"));
    extractTo(viewer, scratch.path(L"row"));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(treeOf(scratch.path(L"row")),
              unzipTree(scratch, archive, "unzip-row", "", {L"zeta/*"}));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Folders the archive does not record are shown from the names, and a folder row of one takes
// its tree as unzip writes it.
TEST(ViewerFolders, FoldersOnlyImpliedByTheNamesAreShownAndExtracted) {
    Scratch scratch;
    const std::wstring archive = makeArchiveWithoutFolderRecords(scratch);
    Viewer viewer(archive);
    ASSERT_TRUE(viewer.listed);
    EXPECT_EQ(ViewerProbe::rowCount(viewer.window), 5);
    // doc, src.
    const HTREEITEM src = openedChild(viewer, archiveItem(viewer), 1);
    ASSERT_TRUE(showsNames(viewer, {L"doc", L"src", L"top.txt"}));
    ASSERT_TRUE(clickItem(viewer, src));
    ASSERT_TRUE(showsNames(viewer, {L"lib", L"main.c"}));
    EXPECT_EQ(ViewerProbe::cellText(viewer.list(), 0, 3), L"File Folder");
    EXPECT_EQ(ViewerProbe::cellText(viewer.list(), 0, 4), L"9");
    ASSERT_TRUE(clickRow(viewer, L"lib"));
    extractTo(viewer, scratch.path(L"out"));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(treeOf(scratch.path(L"out")),
              unzipBelow(scratch, archive, "unzipped", L"src/", {L"src/lib/*"}));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

// Rows dragged out of a folder, a file and a folder the archive only implies, arrive under their
// names below it.
TEST(ViewerDragOut, RowsOfAFolderArriveUnderTheirNamesBelowIt) {
    Scratch scratch;
    const std::wstring archive = makeArchiveWithoutFolderRecords(scratch);
    DropTarget target(scratch.path(L"dropped"));
    ASSERT_NE(target.window, nullptr);
    Viewer viewer(archive);
    ASSERT_TRUE(viewer.listed);
    ASSERT_TRUE(clickItem(viewer, openedChild(viewer, archiveItem(viewer), 1)));
    ASSERT_TRUE(showsNames(viewer, {L"lib", L"main.c"}));
    ASSERT_TRUE(clickRow(viewer, L"main.c"));
    ASSERT_TRUE(clickRow(viewer, L"lib", "ctrl"));
    ASSERT_TRUE(ViewerProbe::waitForFront(viewer.id()));
    ASSERT_TRUE(target.dropFrom(viewer.list(), rowNamed(viewer, L"main.c")));
    EXPECT_EQ(target.dropped(),
              unzipBelow(scratch, archive, "unzipped", L"src/", {L"src/main.c", L"src/lib/*"}));
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

constexpr int progressName = 1022;
constexpr int progressRate = 1023;

// One stored entry of 16 GB of zeros, in a sparse archive that costs a few kilobytes of disk and
// reads fast: a test of it runs for seconds.
std::wstring makeSparseArchive(const Scratch& scratch) {
    std::wstring scripts = std::wstring(KAV_FIXTURES_FOLDER).substr(2) + L"\\..";
    std::replace(scripts.begin(), scripts.end(), L'\\', L'/');
    const std::string script = "import sys; sys.path.insert(0, '" + narrow(scripts) +
                               "'); import large_archives; large_archives.write_sparse_archive('" +
                               scratch.unixPath("sparse.zip") + "', 1, 16 * 10**9)";
    EXPECT_TRUE(runUnix("python3 -c \\\"" + script + "\\\""));
    return scratch.path(L"sparse.zip");
}

// While a test runs, the progress window names the entry being tested and, once it can be told,
// the speed; Cancel then stops the run.
TEST(ViewerExtract, TheProgressNamesTheEntryBeingDoneAndShowsTheSpeed) {
    Scratch scratch;
    Viewer viewer(makeSparseArchive(scratch));
    ASSERT_TRUE(viewer.listed);
    ASSERT_TRUE(viewer.activate());
    ASSERT_TRUE(press("alt+f"));
    ASSERT_TRUE(press("t"));
    HWND progress = waitForDialog(viewer.id(), L"Testing");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(waitFor(dialogTimeout, [&] {
        return controlText(GetDlgItem(progress, progressName)) == L"part-000.bin";
    })) << narrow(controlText(GetDlgItem(progress, progressName)));
    // "1.2 GB/s", or "850 MB/s", with the time left once a few percent are done.
    EXPECT_TRUE(waitFor(dialogTimeout, [&] {
        return controlText(GetDlgItem(progress, progressRate)).find(L"B/s") != std::wstring::npos;
    })) << narrow(controlText(GetDlgItem(progress, progressRate)));
    ASSERT_TRUE(clickButton(progress, IDCANCEL));
    ASSERT_TRUE(viewer.workDone());
    EXPECT_EQ(viewer.closeAndWait(), 1);
}

} // namespace
