// The program's entry list for tests: an owner-data list view made as the main window makes it
// (its style, its six columns, the shell's small icons) in a visible frame of this thread, served
// by an EntryList; archives are scanned into it as the program scans them, and its rows are read
// back through the list-view messages.
#pragma once

#include "controls/ListView.h"
#include "foundation/Object.h"
#include "window/Composite.h"
#include "entries/EntryList.h"
#include "entries/SystemImageList.h"
#include "zip/ZipFileParser.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ZipTesting {

constexpr int entryListColumns = 6;

struct ListedRow {
    std::array<std::wstring, entryListColumns> cells;
    LPARAM data = 0;
    int iconIndex = 0;
};

bool operator==(const ListedRow& left, const ListedRow& right);
void PrintTo(const ListedRow& row, std::ostream* stream);

class EntryListFrame : public KAV::Object {
public:
    EntryListFrame();
    // The frame goes first: the list's last notifications still find the entry list.
    ~EntryListFrame() override;

    // Loads and starts a scan of the archive into the list, and dispatches this thread's messages
    // until the scan thread has ended and the list has taken its end; false when the load fails or
    // the scan does not end.
    bool scan(const std::wstring& path);
    // Loads and starts scans of all the archives at once into the list, which follows only the
    // one at `followed`, as the program follows the archive opened last; dispatches until every
    // scan thread has ended and the list has taken the followed scan's end.
    bool scanTogether(const std::vector<std::wstring>& paths, std::size_t followed);
    // Clears the list and follows the scan with `serial`, for rows handed over by hand.
    void follow(unsigned serial);
    // Dispatches this thread's messages until the list has sent `count` scan ends in all; false
    // when that takes longer than any scan should.
    bool dispatchUntilEnds(int count);
    // Every row, top to bottom: cells and icon from the list, item data from the program's rows.
    std::vector<ListedRow> rows() const;
    // The text of column 0 of every row, top to bottom, as the list answers it.
    std::vector<std::wstring> names() const;
    // Clicks the column's header in the middle, as the mouse does.
    void clickHeader(int column);
    // The format of the column's header item.
    int headerFormat(int column) const;

    // How the last scan ended, as its end message said; empty before any end message.
    std::optional<KAV::ZipFileParser::ScanEnd> scanEnd() const { return lastEnd; }
    // The end messages the list sent, the serial number the last one named, and the rows the
    // table held when it came.
    int scanEndCount() const { return endCount; }
    unsigned lastEndSerial() const { return endSerial; }
    int rowsAtLastEnd() const { return endRows; }
    // Milliseconds from the scan's start to its end message.
    DWORD scanMilliseconds() const { return scanEnded - scanStarted; }

    KAV::ListView& listView() { return list; }
    KAV::EntryList& entryList() { return entries; }

private:
    LRESULT onScanEnd(KAV::Event& event);
    std::wstring cellText(int item, int subItem) const;
    HWND header() const;

    KAV::EntryList entries;
    KAV::SystemImageList images;
    KAV::ListView list;
    std::unique_ptr<KAV::Composite> frame;
    std::optional<KAV::ZipFileParser::ScanEnd> lastEnd;
    int endCount = 0;
    unsigned endSerial = 0;
    int endRows = 0;
    DWORD scanStarted = 0;
    DWORD scanEnded = 0;
};

// The full path of a file in the archive fixtures folder.
std::wstring archiveFixture(const wchar_t* name);

} // namespace ZipTesting
