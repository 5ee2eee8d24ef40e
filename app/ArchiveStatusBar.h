// The viewer's status bar: the shown archive's path, shortened in the middle to fit its part,
// and beside it the rows' counts and the summary of the archive's ended scan.
#pragma once

#include "controls/StatusBar.h"
#include "entries/EntryTable.h"

#include <string>

namespace KAV {

class ArchiveStatusBar : public StatusBar {
public:
    // Splits the bar's width between the path and the summary, at the window's dots per inch:
    // the summary keeps its full width unless the window is too narrow for both.
    void setParts(int width, int dpi);
    // Shortens the path to fit its part as the parts are now; call again when they change.
    void showPath(const std::wstring& path);
    // "N of M shown" while the table is filtered, then the ended scan's summary, which is empty
    // while the scan runs.
    void showCounts(const EntryTable& table, const std::wstring& endSummary);

private:
    enum Part { pathPart, summaryPart };

    void showSummary(const wchar_t* text);
};

} // namespace KAV
