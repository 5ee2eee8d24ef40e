#include "tests/app/ViewerProbe.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ViewerProbe {

namespace {

constexpr DWORD pollInterval = 20;
constexpr int cellCapacity = 1024;
constexpr int summaryPart = 1;
constexpr DWORD pingInterval = 5;
// A window that takes longer than this is taken for hung (or gone).
constexpr UINT answerTimeout = 10000;
// How long a click or a key waits for its window to be on top or in front.
constexpr DWORD clickTimeout = 20000;
// The Open dialog's file-name combo box and its older edit box.
constexpr int fileNameCombo = 0x47C;
constexpr int fileNameEdit = 0x480;

// Travels through the LPARAM of EnumWindows. It holds the predicate by reference, so it must not
// outlive the call that built it.
struct WindowSearch {
    DWORD processId;
    const std::function<bool(HWND)>& matches;
    HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // A process id of 0 accepts windows of any process. The owner is compared first, so the
    // predicate only sees windows that pass that test.
    if ((search->processId != 0 && owner != search->processId) || !search->matches(window)) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// Accepts an Edit control that either sits directly inside the combo box or carries the older edit
// id itself.
BOOL CALLBACK matchFileNameBox(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    const bool inCombo = GetDlgCtrlID(GetParent(window)) == fileNameCombo;
    if (lstrcmpiW(name, L"Edit") == 0 && (inCombo || GetDlgCtrlID(window) == fileNameEdit)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The probe runs before the clock is checked, so even a timeout of 0 gives it one try, and the
// last answer is returned even when it is empty. The unsigned subtraction survives the tick
// counter wrapping: from 0xFFFFFFF0 to 0x10 it still gives 32 ms.
template <class Probe>
auto poll(DWORD timeout, Probe probe, DWORD interval = pollInterval) -> decltype(probe()) {
    const DWORD started = GetTickCount();
    for (;;) {
        auto answer = probe();
        if (answer || GetTickCount() - started >= timeout) {
            return answer;
        }
        Sleep(interval);
    }
}

} // namespace

// The comparison is exact and case-sensitive. If the class name can't be read, the buffer stays
// empty and matches no real class.
bool hasClass(HWND window, const wchar_t* className) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return lstrcmpW(name, className) == 0;
}

HWND findProcessWindow(DWORD processId, const std::function<bool(HWND)>& matches) {
    WindowSearch search{processId, matches, nullptr};
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool waitFor(DWORD timeout, const std::function<bool()>& condition) {
    return poll(timeout, condition);
}

HWND waitForWindow(DWORD processId, DWORD timeout) {
    return waitForProcessWindow(processId, frameClass, nullptr, timeout);
}

// Passing a known window as the exception lets a caller wait for a second one of the same class;
// null excludes nothing. Hidden windows don't count, and a timeout gives null.
HWND waitForProcessWindow(DWORD processId, const wchar_t* className, HWND except, DWORD timeout,
                          DWORD interval) {
    const auto matches = [&](HWND window) {
        return window != except && hasClass(window, className) && IsWindowVisible(window);
    };
    return poll(
        timeout, [&] { return findProcessWindow(processId, matches); }, interval);
}

// Looks at direct children only, not deeper descendants.
HWND findChild(HWND parent, const wchar_t* className) {
    return FindWindowExW(parent, nullptr, className, nullptr);
}

std::wstring statusPart(HWND statusBar, int part) {
    DWORD processId = 0;
    GetWindowThreadProcessId(statusBar, &processId);
    // Only the low word is the length; the high word holds the drawing style.
    const int length = LOWORD(SendMessageW(statusBar, SB_GETTEXTLENGTHW, part, 0));
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) {
        return {};
    }
    // One extra character for the terminator: a text of 5 characters needs 12 bytes.
    const SIZE_T bytes = (length + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    std::vector<wchar_t> text(length + 1);
    if (remote != nullptr) {
        SendMessageW(statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote, text.data(), bytes, nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    text[length] = L'\0';
    return text.data();
}

// The status bar is looked up once, before polling, so it must already exist. The text is kept
// outside the probe, and is empty if the timeout passes first.
std::wstring waitForSummary(HWND viewer, DWORD timeout) {
    HWND statusBar = findChild(viewer, STATUSCLASSNAMEW);
    std::wstring summary;
    poll(timeout, [&] {
        summary = statusPart(statusBar, summaryPart);
        return !summary.empty();
    });
    return summary;
}

RECT statusPartRect(HWND statusBar, int part) {
    RECT rect{};
    sendWithBuffer(statusBar, SB_GETRECT, part, &rect, sizeof rect);
    return rect;
}

int stringWidth(HWND list, const std::wstring& text) {
    std::wstring terminated = text + L'\0';
    return static_cast<int>(sendWithBuffer(list, LVM_GETSTRINGWIDTHW, 0, terminated.data(),
                                           terminated.size() * sizeof(wchar_t)));
}

// Pings until one ping fails, so it normally ends when the window is destroyed. The failed ping is
// left out of the result, which is in milliseconds.
double longestAnswer(HWND window) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Manual-reset, so once the first answer has set it, a waiter arriving later still finds it
    // set.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, pingerReadyEvent);
    double longest = 0;
    for (;;) {
        LARGE_INTEGER before;
        LARGE_INTEGER after;
        QueryPerformanceCounter(&before);
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, answerTimeout, &answer) == 0) {
            break;
        }
        QueryPerformanceCounter(&after);
        const double taken = static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 /
                             static_cast<double>(frequency.QuadPart);
        longest = taken > longest ? taken : longest;
        SetEvent(ready);
        Sleep(pingInterval);
    }
    CloseHandle(ready);
    return longest;
}

// Copies the data over, sends the message and copies the block back into the same buffer. Pointers
// inside the data are not translated, which is why cellText builds its own block. A 0 may be the
// message's own answer or mean that the memory could not be set up.
LRESULT sendWithBuffer(HWND window, UINT message, WPARAM wParam, void* data, std::size_t size) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) {
        return 0;
    }
    LRESULT result = 0;
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (remote != nullptr && WriteProcessMemory(process, remote, data, size, nullptr)) {
        result = SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote, data, size, nullptr);
    }
    if (remote != nullptr) {
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return result;
}

HTREEITEM treeItem(HWND tree, HTREEITEM item, UINT which) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(item)));
}

RECT treeItemRect(HWND tree, HTREEITEM item) {
    // The message takes the item in the rectangle's first bytes.
    RECT rect{};
    std::memcpy(&rect, &item, sizeof item);
    sendWithBuffer(tree, TVM_GETITEMRECT, TRUE, &rect, sizeof rect);
    return rect;
}

std::string processTag() {
    // Each Wine prefix has a wineserver of its own, which numbers processes from the same start:
    // test programs of two prefixes at once often have one process id.
    static const std::string tag = [] {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(now.QuadPart);
    }();
    return tag;
}

bool runUnixCommand(const std::string& command, DWORD timeout) {
    // Wine starts a Unix program named by its path, but gives no handle to wait on: the shell
    // leaves the command's exit status in a file, which is waited for instead. Nor are the
    // handles it fills in real: closing them closed others of this process, such as a viewer's,
    // whose wait then ended at once with another process's exit code.
    static int runs = 0;
    const std::string marker = "/tmp/kav-unix-" + processTag() + "-" + std::to_string(++runs);
    std::string line = "/bin/sh -c \"" + command + "; echo $? >" + marker + ".part && mv " +
                       marker + ".part " + marker + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    const std::string windowsMarker = "Z:" + marker;
    const bool ended = poll(timeout, [&] {
        return GetFileAttributesA(windowsMarker.c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    char status[8] = {};
    FILE* file = std::fopen(windowsMarker.c_str(), "r");
    if (file != nullptr) {
        std::fgets(status, sizeof status, file);
        std::fclose(file);
    }
    DeleteFileA(windowsMarker.c_str());
    return ended && status[0] == '0';
}

bool xdotool(const std::string& arguments) {
    return runUnixCommand("/usr/bin/xdotool " + arguments, answerTimeout);
}

std::wstring programFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // The result has no trailing separator, unlike that of temporaryFolder.
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

namespace {

// What a person sees at a point of the screen, for a message when a click cannot reach its window.
std::string describeWindowAt(POINT screen) {
    const HWND hit = WindowFromPoint(screen);
    DWORD processId = 0;
    GetWindowThreadProcessId(hit, &processId);
    wchar_t className[128] = {};
    GetClassNameW(hit, className, 128);
    const HWND foreground = GetForegroundWindow();
    DWORD foregroundProcess = 0;
    GetWindowThreadProcessId(foreground, &foregroundProcess);
    wchar_t foregroundClass[128] = {};
    GetClassNameW(foreground, foregroundClass, 128);
    // Read without a message, which a window of a hung program would never answer.
    wchar_t foregroundTitle[128] = {};
    GetWindowTextW(foreground, foregroundTitle, 128);
    const std::wstring name = className;
    const std::wstring frontName = foregroundClass;
    const std::wstring frontTitle = foregroundTitle;
    return "at " + std::to_string(screen.x) + "," + std::to_string(screen.y) + " is a window of " +
           std::string(name.begin(), name.end()) + " in process " + std::to_string(processId) +
           "; the window in front is of process " + std::to_string(foregroundProcess) + " (" +
           std::string(frontName.begin(), frontName.end()) + " \"" +
           std::string(frontTitle.begin(), frontTitle.end()) + "\")";
}

// Whether a window of the process comes in front within the timeout, or none at all stays in
// front for a second (Wine then sends keys to the display's focus).
bool frontWithin(DWORD processId, DWORD timeout) {
    constexpr DWORD noneInFrontGrace = 1000;
    DWORD noneSince = 0;
    return poll(timeout, [&] {
        const HWND foreground = GetForegroundWindow();
        if (foreground == nullptr) {
            noneSince = noneSince == 0 ? GetTickCount() : noneSince;
            return GetTickCount() - noneSince >= noneInFrontGrace;
        }
        noneSince = 0;
        DWORD owner = 0;
        GetWindowThreadProcessId(foreground, &owner);
        return owner == processId;
    });
}

} // namespace

bool reachable(HWND window, POINT screen) {
    const HWND hit = WindowFromPoint(screen);
    return hit != nullptr && (hit == window || IsChild(window, hit) || IsChild(hit, window));
}

bool clickAt(HWND window, POINT client, int button, const char* modifier) {
    POINT screen = client;
    ClientToScreen(window, &screen);
    // A click goes to whatever is on top at the point: a window just shown, or still being placed,
    // under load may not be there yet.
    if (!poll(clickTimeout, [&] { return reachable(window, screen); })) {
        std::fprintf(stderr, "cannot click: %s\n", describeWindowAt(screen).c_str());
        return false;
    }
    const std::string click = "click " + std::to_string(button);
    return xdotool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " " +
                   (modifier != nullptr
                        ? std::string("keydown ") + modifier + " " + click + " keyup " + modifier
                        : click));
}

bool bringToFront(HWND window, POINT client) {
    constexpr DWORD frontTimeout = 2000;
    if (poll(frontTimeout, [&] { return GetForegroundWindow() == window; })) {
        return true;
    }
    return clickAt(window, client) && answers(window);
}

bool waitForFront(DWORD processId) {
    // Wine may name no window in front at all, after a click or with a menu up: keys then go to
    // the window that has the display's focus, so a second without any is taken as that.
    const bool inFront = frontWithin(processId, clickTimeout);
    if (!inFront) {
        POINT cursor{};
        GetCursorPos(&cursor);
        std::fprintf(stderr, "process %lu is not in front: %s\n",
                     static_cast<unsigned long>(processId), describeWindowAt(cursor).c_str());
    }
    return inFront;
}

bool bringProcessToFront(DWORD processId, HWND window, POINT client) {
    constexpr DWORD frontTimeout = 2000;
    return frontWithin(processId, frontTimeout) ||
           (clickAt(window, client) && answers(window) && waitForFront(processId));
}

bool clickHeaderItem(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT item{};
    sendWithBuffer(header, HDM_GETITEMRECT, column, &item, sizeof item);
    return clickAt(header, middle(item));
}

std::wstring cellText(HWND list, int row, int column) {
    // The item record and its text buffer, one block in the list's process.
    struct Request {
        LVITEMW item;
        wchar_t text[cellCapacity];
    };
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) {
        return {};
    }
    auto* remote = static_cast<Request*>(
        VirtualAllocEx(process, nullptr, sizeof(Request), MEM_COMMIT, PAGE_READWRITE));
    Request request{};
    if (remote != nullptr) {
        request.item.iSubItem = column;
        // This only computes an address in the other process; the pointer must be valid there, not
        // here.
        request.item.pszText = remote->text;
        request.item.cchTextMax = cellCapacity;
        WriteProcessMemory(process, remote, &request, sizeof request, nullptr);
        SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&remote->item));
        ReadProcessMemory(process, remote, &request, sizeof request, nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    // Guarantees an end to the text, so at most 1023 characters are returned.
    request.text[cellCapacity - 1] = L'\0';
    return request.text;
}

// Starting from -1 searches from the first row; the result is -1 when no row has the focus.
int focusedRow(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
}

std::vector<int> selectedRows(HWND list) {
    std::vector<int> rows;
    int row = -1;
    while ((row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0) {
        rows.push_back(row);
    }
    return rows;
}

RECT cellRect(HWND list, int row, int column) {
    RECT rect{};
    // The message reads its input from the rectangle it later fills: top names the column, left
    // the part wanted. For column 0 the bounds would cover the whole row, so the label is asked
    // for instead.
    rect.top = column;
    rect.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    sendWithBuffer(list, LVM_GETSUBITEMRECT, row, &rect, sizeof rect);
    return rect;
}

POINT middle(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool answers(HWND window) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, answerTimeout, &answer) != 0;
}

// Hands over the address of a local rectangle directly, so the list must belong to the calling
// process; clickHeaderItem copes with a foreign one. The real pointer doesn't move.
void clickHeader(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT item{};
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&item));
    const LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(header, WM_LBUTTONUP, 0, point);
}

// The enumeration also visits nested children, which is needed to reach an edit box inside the
// combo. Null means none was found.
HWND fileNameBox(HWND dialog) {
    HWND found = nullptr;
    EnumChildWindows(dialog, matchFileNameBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring temporaryFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return folder;
}

int rowCount(HWND viewer) {
    return static_cast<int>(SendMessageW(findChild(viewer, WC_LISTVIEWW), LVM_GETITEMCOUNT, 0, 0));
}

ScreenDpi::ScreenDpi(DWORD dpi) {
    DWORD size = sizeof saved;
    hadValue = RegGetValueW(HKEY_CURRENT_USER, desktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                            &saved, &size) == ERROR_SUCCESS;
    RegSetKeyValueW(HKEY_CURRENT_USER, desktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
}

ScreenDpi::~ScreenDpi() {
    if (hadValue) {
        RegSetKeyValueW(HKEY_CURRENT_USER, desktopKey, L"LogPixels", REG_DWORD, &saved,
                        sizeof saved);
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, desktopKey, L"LogPixels");
    }
}

} // namespace ViewerProbe
