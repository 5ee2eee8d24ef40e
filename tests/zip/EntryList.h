// The program's entry list for tests: a list view made as the main window makes it (its style, its
// six columns, the shell's small icons) in a visible frame of this thread, archives scanned into it
// as the program scans them, and its rows read back through the list-view messages.
#pragma once

#include "controls/ListView.h"
#include "window/Composite.h"
#include "zip/SystemImageList.h"

#include <array>
#include <memory>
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

class EntryList {
public:
    EntryList();

    // Loads and starts a scan of the archive into the list, and dispatches this thread's messages
    // until the scan thread has ended; false when the load fails or the scan does not end.
    bool scan(const std::wstring& path);
    // Every row, top to bottom.
    std::vector<ListedRow> rows() const;

    KAV::ListView& listView() { return list; }
    KAV::SystemImageList& imageList() { return images; }

private:
    std::wstring cellText(int item, int subItem) const;

    std::unique_ptr<KAV::Composite> frame;
    KAV::ListView list;
    KAV::SystemImageList images;
};

// The full path of a file in the archive fixtures folder.
std::wstring archiveFixture(const wchar_t* name);

} // namespace ZipTesting
