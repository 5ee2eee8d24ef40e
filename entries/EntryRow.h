// One row of the entry list as a scan thread makes it, and the messages that carry rows from the
// scan thread to the window that shows them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KAV {

// Sent by a scan thread to the list's parent; wParam is the scan thread's id, lParam an
// EntryBatch* whose rows the receiver moves out before the send returns.
constexpr UINT WM_ENTRY_ROWS = 3036;
// Sent by a scan thread once its walk has ended; wParam is the ZipFileParser::ScanEnd value,
// lParam the scan thread's id.
constexpr UINT WM_ENTRY_SCAN_END = 3037;

// The shell's type name for one kind of entry and the name's sort key; rows of a kind share it.
struct EntryType {
    std::wstring name;
    std::string sortKey;
};

struct EntryRow {
    std::wstring name;
    std::wstring dateText;
    std::shared_ptr<const EntryType> type;
    // The name's sort key in the user's locale: comparing keys bytewise orders names as
    // CompareStringW does.
    std::string sortKey;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    // The date as the number YYYYMMDDhhmm, so that dates sort by time.
    std::uint64_t time = 0;
    int iconIndex = 0;
    // Place in the central directory: names that compare equal keep this order.
    int directoryIndex = 0;
    bool folder = false;
    bool encrypted = false;
};

using EntryBatch = std::vector<EntryRow>;

// The sort key of `text` in the user's locale, with no flags.
std::string makeSortKey(const wchar_t* text);

} // namespace KAV
