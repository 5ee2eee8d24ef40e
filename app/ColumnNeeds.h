// The width each of the entry list's columns needs to show its header and its texts whole,
// measured in the list's own fonts: the header's title with room for the sort arrow, and the
// widest text the column shows or may show (a date in the user's formats, the longest method
// name, the shell's common type names, the largest size the table holds).
#pragma once

#include "entries/EntryTable.h"

#include <windows.h>

#include <string>
#include <vector>

namespace KAV {

class ColumnNeeds {
public:
    // Measures in the fonts of `list` and its header, with margins at `dpi` dots per inch.
    ColumnNeeds(HWND list, int dpi) : list(list), dpi(dpi) {}

    // The width the column needs for its header and for its widest text, the table's rows
    // counted.
    int need(int column, const EntryTable& table) const;
    // The width the column's header needs alone.
    int headerNeed(int column) const;

private:
    int cellNeed(const std::wstring& text) const;

    HWND list;
    int dpi;
};

// The texts the column shows at its widest: a sample of each form it takes, and the widest of
// the table's values where they vary without bound (sizes, types). None for the name column.
std::vector<std::wstring> widestTexts(int column, const EntryTable& table);

} // namespace KAV
