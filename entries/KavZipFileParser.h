// The scanner that fills the entry list: every entry becomes one row, with the shell's small icon
// and type name for the entry's kind, handed in batches to the window that holds the list.
#pragma once

#include "entries/EntryRow.h"
#include "entries/EntryRowBatcher.h"
#include "entries/ShellTypeCache.h"
#include "zip/ZipFileParser.h"

#include <cstdint>

namespace KAV {

class ListView;
class SystemImageList;

class KavZipFileParser : public ZipFileParser {
public:
    // The list and the image list are not owned and must outlive the scan. The rows go to the
    // list's parent window (WM_ENTRY_ROWS, then WM_ENTRY_SCAN_END).
    KavZipFileParser(ListView* listView, SystemImageList* imageList);

    void onEntry(const ZipEntry& entry) override;
    void onFolder(const ZipEntry& entry) override;
    // Hands over the rows still gathered, then tells the receiver how the walk ended.
    void onScanEnd(ScanEnd how) override;

private:
    // Completes the row with what every row needs and gathers it for the next batch.
    void addRow(EntryRow& row, const ZipEntry& entry);

    ListView* listView;
    SystemImageList* imageList;
    HWND receiver;
    ShellTypeCache types;
    EntryRowBatcher batcher;
    int rowCount = 0;
};

} // namespace KAV
