#include "app/ArchiveStatusBar.h"

#include "app/Dpi.h"
#include "app/ScanSummary.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>

namespace KAV {

namespace {

// A part's borders and its text's insets, at 96 dots per inch: the bar draws the text a few
// pixels in from the part's sunken edge.
constexpr int partMargins = 10;

} // namespace

void ArchiveStatusBar::setParts(int width, int dpi) {
    barWidth = width;
    barDpi = dpi;
    const int summaryWidth = summary.empty() ? 0 : std::min(textWidth(summary) + margins(), width);
    const int parts[] = {width - summaryWidth, -1};
    SendMessageW(hwnd, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

int ArchiveStatusBar::margins() const {
    return MulDiv(partMargins, barDpi, baseDpi);
}

int ArchiveStatusBar::textWidth(const std::wstring& text) const {
    HDC dc = GetDC(hwnd);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(hwnd, dc);
    return extent.cx;
}

void ArchiveStatusBar::showPath(const std::wstring& path) {
    shownPath = path;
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
        PathCompactPathW(dc, text,
                         static_cast<UINT>(std::max(0L, part.right - part.left - margins())));
        SelectObject(dc, previous);
        ReleaseDC(hwnd, dc);
    }
    SendMessageW(hwnd, SB_SETTEXTW, pathPart,
                 reinterpret_cast<LPARAM>(path.size() < MAX_PATH ? text : path.c_str()));
}

void ArchiveStatusBar::showCounts(const EntryTable& table, const std::wstring& endSummary) {
    if (!table.isFiltered()) {
        showSummary(endSummary);
        return;
    }
    std::wstring text =
        groupedNumber(table.size()) + L" of " + groupedNumber(table.getRowCount()) + L" shown";
    if (!endSummary.empty()) {
        text += L"; " + endSummary;
    }
    showSummary(text);
}

void ArchiveStatusBar::showFolderCounts(const EntryTable& rows, bool filtered, std::uint64_t size,
                                        const std::wstring& endSummary) {
    std::wstring text = filtered
                            ? groupedNumber(rows.size()) + L" found"
                            : scanSummary(rows.getFileCount(), rows.getFolderCount(), size, false);
    if (!endSummary.empty()) {
        text += L"; archive: " + endSummary;
    }
    showSummary(text);
}

void ArchiveStatusBar::showSummary(const std::wstring& text) {
    if (text != summary) {
        summary = text;
        setParts(barWidth, barDpi);
        showPath(shownPath);
    }
    SendMessageW(hwnd, SB_SETTEXTW, summaryPart, reinterpret_cast<LPARAM>(summary.c_str()));
}

} // namespace KAV
