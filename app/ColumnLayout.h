// The entry list's columns as the user left them: their widths and order, and the column the
// list is sorted by and its direction. Kept as texts of numbers in the profile, beside the
// window's placement; widths are stored at 96 dots per inch. A hidden column keeps the width it
// had when shown.
#pragma once

#include "services/Profile.h"

#include <string>
#include <vector>

namespace KAV {

class ColumnLayout {
public:
    // The widths and the order of `columnCount` columns, or nothing when the stored texts are
    // missing or damaged (a first start, or another number of columns). The sort is read apart.
    bool loadColumns(Profile& profile, int columnCount);
    // The stored sort, when there is one that names one of the columns.
    bool loadSort(Profile& profile, int columnCount);
    // Which columns are hidden, when the profile says it for `columnCount` columns.
    bool loadHidden(Profile& profile, int columnCount);
    // Which columns the user has sized, when the profile says it for `columnCount` columns.
    bool loadUserSized(Profile& profile, int columnCount);
    void save(Profile& profile) const;

    // Reads the list's widths, at `dpi`, and its order.
    void read(HWND list, int columnCount, int dpi);
    // Gives the list the widths, at `dpi`, and the order.
    void apply(HWND list, int dpi) const;

    std::vector<int> widths;
    std::vector<int> order;
    // 1 for a hidden column, 0 for a shown one, by column.
    std::vector<int> hidden;
    // 1 for a column whose width the user has set, 0 for one the program gave, by column.
    std::vector<int> userSized;
    int sortColumn = 0;
    bool descending = false;
};

// The numbers of a text like "440 50 110"; empty when anything else is in it.
std::vector<int> parseNumbers(const wchar_t* text);
std::wstring formatNumbers(const std::vector<int>& numbers);

} // namespace KAV
