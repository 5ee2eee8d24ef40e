// Finds a running viewer from another process and reads what it shows: its window, its list's row
// count and the texts of its status bar.
#pragma once

#include "tests/window/WindowText.h"

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ViewerProbe {

constexpr const wchar_t* viewerTitle = L"VedUzoDizuVurere";
constexpr const wchar_t* frameClass = L"ApplicationView";
// Set by the pinger once the window has answered its first message.
constexpr const wchar_t* pingerReadyEvent = L"VedUzoDizuVurere-pinger-ready";

// The viewer's visible top-level window, of the given process when `processId` is not 0; null when
// none shows within `timeout` milliseconds.
HWND waitForWindow(DWORD processId, DWORD timeout);
// The first child window of `parent` with the class, or null.
HWND findChild(HWND parent, const wchar_t* className);
// Whether the window is of the class with that name.
bool hasClass(HWND window, const wchar_t* className);
// The first top-level window of the process (of any process when `processId` is 0) that
// `matches`, shown or not; null when none does.
HWND findProcessWindow(DWORD processId, const std::function<bool(HWND)>& matches);
// Waits for the condition, looking every 20 ms; false after `timeout` milliseconds.
bool waitFor(DWORD timeout, const std::function<bool()>& condition);
using KAV::Test::windowText;
// The text of one part of a status bar of another process (read through a buffer in that
// process); empty when it cannot be read.
std::wstring statusPart(HWND statusBar, int part);
// The rectangle of one part of a status bar of another process, in its client coordinates.
RECT statusPartRect(HWND statusBar, int part);
// The width of the text in the list's font, as the list of another process measures it.
int stringWidth(HWND list, const std::wstring& text);
// The status bar's summary part once it is not empty; empty after `timeout` milliseconds.
std::wstring waitForSummary(HWND viewer, DWORD timeout);
int rowCount(HWND viewer);
// Clicks the list's column header as the mouse would.
void clickHeader(HWND list, int column);
// Sends the window empty messages until it goes away; answers the longest it took to answer one,
// in milliseconds.
double longestAnswer(HWND window);
// Sends `message` with lParam pointing at a copy of `size` bytes of `data` in the window's
// process, then copies that memory back into `data`; answers the message's result, or 0 when the
// memory could not be had.
LRESULT sendWithBuffer(HWND window, UINT message, WPARAM wParam, void* data, std::size_t size);
// A name for this test program's files in the Unix side's shared /tmp, unique on the machine.
std::string processTag();
// Runs a command line of the Unix side through /bin/sh and waits at most `timeout` milliseconds
// for it; true when it exited with status 0.
bool runUnixCommand(const std::string& command, DWORD timeout);
// Runs xdotool on the display with the arguments (as one command line) and waits for it: real
// keys and clicks, which go to the window that is active. False when it failed.
bool xdotool(const std::string& arguments);
// The edit box of an Open dialog where a person types the file name, or null.
HWND fileNameBox(HWND dialog);
// The user's temporary folder, with its trailing backslash.
std::wstring temporaryFolder();
// The folder of the running program, where the programs it starts are built.
std::wstring programFolder();
// Moves the pointer to the point of the window's client area and clicks the button there,
// holding down the modifier key ("ctrl", "shift") when one is given.
// Waits first until the point shows the window (or one of its children), and fails, saying what is
// there instead, when it does not in time.
bool clickAt(HWND window, POINT client, int button = 1, const char* modifier = nullptr);
// Whether a click at the point of the screen reaches the window or one of its children.
bool reachable(HWND window, POINT screen);
// Gives the window the keyboard as a person does: waits briefly for it in front, else clicks it at
// the point of its client area (one that takes no focus of its own). Wine at times names no window
// in front at all.
bool bringToFront(HWND window, POINT client);
// Waits until a window of the process is in front, where keys go, or none is (Wine then sends keys
// to the display's focus); false, saying what is in front instead, when another process stays.
bool waitForFront(DWORD processId);
// Waits briefly for a window of the process in front; when another program's window stays there,
// clicks the window at the point of its client area (one that takes no focus of its own) as a
// person would, then waits for the front.
bool bringProcessToFront(DWORD processId, HWND window, POINT client);
// Clicks the list's column header with the mouse.
bool clickHeaderItem(HWND list, int column);
// The text of a cell of another process's list.
std::wstring cellText(HWND list, int row, int column);
// The list's rows as shown: the focused one (-1 for none) and the selected ones.
int focusedRow(HWND list);
std::vector<int> selectedRows(HWND list);
// The rectangle of a cell, in the list's client coordinates.
RECT cellRect(HWND list, int row, int column);
// The item of another process's tree next to `item` as TVM_GETNEXTITEM's `which` says (TVGN_ROOT,
// TVGN_NEXT, TVGN_CHILD, TVGN_CARET); null for none.
HTREEITEM treeItem(HWND tree, HTREEITEM item, UINT which);
// The rectangle of the item's text, in the tree's client coordinates.
RECT treeItemRect(HWND tree, HTREEITEM item);
// The middle of a rectangle.
POINT middle(const RECT& rect);
// Sends the window an empty message and waits for its answer; false when it gave none in time.
bool answers(HWND window);
// The visible top-level window of the process with the class, other than `except`, looked for
// every `interval` milliseconds; null after `timeout`.
HWND waitForProcessWindow(DWORD processId, const wchar_t* className, HWND except, DWORD timeout,
                          DWORD interval = 20);

// The prefix's screen at `dpi` dots per inch for the programs started while this lives (Wine
// reads the desktop's LogPixels when a program starts); the value before is put back after.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi);
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
    ~ScreenDpi();

private:
    static constexpr const wchar_t* desktopKey = L"Control Panel\\Desktop";
    DWORD saved = 0;
    bool hadValue = false;
};

} // namespace ViewerProbe
