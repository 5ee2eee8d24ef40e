// One row of the entry list as a scan thread makes it, and the messages that tell the window
// that shows them about rows and the scan's end.
#pragma once

#include "zip/ZipEntry.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KAV {

// Posted to the list's parent when rows wait in its mailbox and the window is not already coming
// for them; no parameters.
constexpr UINT WM_ENTRY_ROWS = 3036;
// Sent by the entry list to its parent, on the parent's thread, once the followed scan's last rows
// are in the table; wParam is the ZipFileParser::ScanEnd value, lParam the scan's serial number.
constexpr UINT WM_ENTRY_SCAN_END = 3037;
// Sent by the entry list to its parent when the list was told a new row count.
constexpr UINT WM_ENTRY_COUNT = 3038;

// The shell's type name for one kind of entry and the name's sort key; rows of a kind share it.
struct EntryType {
    std::wstring name;
    std::string sortKey;
};

struct EntryRow {
    std::wstring name;
    // The name as the filter compares it, made only where it differs from the name; the table
    // keeps it with the other names' and lets it go.
    std::wstring foldedName;
    std::shared_ptr<const EntryType> type;
    // The name's sort key in the user's locale: comparing keys bytewise orders names as
    // CompareStringW does.
    std::string sortKey;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    // The date as the number YYYYMMDDhhmm, so that dates sort by time.
    std::uint64_t time = 0;
    std::uint32_t crc32 = 0;
    // As the directory gives them: the table formats the date cell when it is drawn.
    std::uint16_t dosDate = 0;
    std::uint16_t dosTime = 0;
    int iconIndex = 0;
    // Place in the central directory: names that compare equal keep this order.
    int directoryIndex = 0;
    std::uint16_t method = 0;
    AesStrength aesStrength = AesStrength::none;
    bool folder = false;
    bool encrypted = false;
    // False for an entry of a cut archive whose sizes were to follow its data: no size is shown.
    bool sizesKnown = true;
};

using EntryBatch = std::vector<EntryRow>;

// By name in the user's locale, names that compare equal by their place in the directory.
bool precedesByName(const EntryRow& left, const EntryRow& right);

// The sort key of `text` in the user's locale, with no flags; one call to the locale when the key
// fits a buffer on the stack.
std::string makeSortKey(const wchar_t* text);

} // namespace KAV
