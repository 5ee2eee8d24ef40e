// The viewer's status bar: the shown archive's path, shortened in the middle to fit its part,
// and beside it the rows' counts and the summary of the archive's ended scan, which gets the room
// its text needs.
#pragma once

#include "controls/StatusBar.h"
#include "entries/EntryTable.h"

#include <cstdint>
#include <string>

namespace KAV {

class ArchiveStatusBar : public StatusBar {
public:
    // Splits the bar's width, at the window's dots per inch: the summary part as wide as its text
    // needs, the path the rest; in a window too narrow for both the path is shortened first.
    void setParts(int width, int dpi);
    // Shortens the path to fit its part as the parts are now.
    void showPath(const std::wstring& path);
    // "N of M shown" while the table is filtered, then the ended scan's summary, which is empty
    // while the scan runs. The parts are split again for the new text.
    void showCounts(const EntryTable& table, const std::wstring& endSummary);
    // In a folder: "N files, M folders, SIZE" of its rows and what lies under it, or "N found" of
    // a filter's matches in its subtree, then "archive:" and the ended scan's summary.
    void showFolderCounts(const EntryTable& rows, bool filtered, std::uint64_t size,
                          const std::wstring& endSummary);

private:
    enum Part { pathPart, summaryPart };

    void showSummary(const std::wstring& text);
    // The text's width in the bar's font.
    int textWidth(const std::wstring& text) const;
    // The room the part's borders and the text's insets take, at the bar's dots per inch.
    int margins() const;

    int barWidth = 0;
    int barDpi = 96;
    std::wstring shownPath;
    std::wstring summary;
};

} // namespace KAV
