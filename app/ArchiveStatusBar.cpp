#include "app/ArchiveStatusBar.h"

#include "app/Dpi.h"
#include "app/ScanSummary.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>

namespace KAV {

namespace {

constexpr int summaryPartWidth = 380;
// The summary's share of a window too narrow for both parts at their full widths, in percent.
constexpr int narrowSummaryShare = 45;

} // namespace

void ArchiveStatusBar::setParts(int width, int dpi) {
    const int summaryWidth =
        std::min(MulDiv(summaryPartWidth, dpi, baseDpi), width * narrowSummaryShare / 100);
    const int parts[] = {width - summaryWidth, -1};
    SendMessageW(hwnd, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

void ArchiveStatusBar::showPath(const std::wstring& path) {
    RECT part{};
    SendMessageW(hwnd, SB_GETRECT, pathPart, reinterpret_cast<LPARAM>(&part));
    // PathCompactPathW works in a path buffer; a longer path is shown as it is.
    wchar_t text[MAX_PATH];
    if (path.size() < MAX_PATH) {
        path.copy(text, path.size());
        text[path.size()] = L'\0';
        HDC dc = GetDC(hwnd);
        HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
        // The part's borders and the text's margins take about two edges on each side.
        const int margins = 4 * GetSystemMetrics(SM_CXEDGE);
        PathCompactPathW(dc, text,
                         static_cast<UINT>(std::max(0L, part.right - part.left - margins)));
        SelectObject(dc, previous);
        ReleaseDC(hwnd, dc);
    }
    SendMessageW(hwnd, SB_SETTEXTW, pathPart,
                 reinterpret_cast<LPARAM>(path.size() < MAX_PATH ? text : path.c_str()));
}

void ArchiveStatusBar::showCounts(const EntryTable& table, const std::wstring& endSummary) {
    if (!table.isFiltered()) {
        showSummary(endSummary.c_str());
        return;
    }
    std::wstring text =
        groupedNumber(table.size()) + L" of " + groupedNumber(table.getRowCount()) + L" shown";
    if (!endSummary.empty()) {
        text += L"; " + endSummary;
    }
    showSummary(text.c_str());
}

void ArchiveStatusBar::showSummary(const wchar_t* text) {
    SendMessageW(hwnd, SB_SETTEXTW, summaryPart, reinterpret_cast<LPARAM>(text));
}

} // namespace KAV
