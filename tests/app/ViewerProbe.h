// Finds a running viewer from another process and reads what it shows: its window, its list's row
// count and the texts of its status bar.
#pragma once

#include "tests/window/WindowText.h"

#include <windows.h>

#include <string>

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
using KAV::Test::windowText;
// The text of one part of a status bar of another process (read through a buffer in that
// process); empty when it cannot be read.
std::wstring statusPart(HWND statusBar, int part);
// The status bar's summary part once it is not empty; empty after `timeout` milliseconds.
std::wstring waitForSummary(HWND viewer, DWORD timeout);
int rowCount(HWND viewer);
// Clicks the list's column header as the mouse would.
void clickHeader(HWND list, int column);
// Sends the window empty messages until it goes away; answers the longest it took to answer one,
// in milliseconds.
double longestAnswer(HWND window);
// Sends the window an empty message and waits for its answer; false when it gave none in time.
bool answers(HWND window);
// The visible top-level window of the process with the class, other than `except`; null after
// `timeout`.
HWND waitForProcessWindow(DWORD processId, const wchar_t* className, HWND except, DWORD timeout);

} // namespace ViewerProbe
