// The entry list's columns as the user chooses them: the widths, order, choice and sort kept in
// the profile (see ColumnLayout), columns that fit the window on a first start, the header's menu
// of columns to show or hide, and the widths scaled with the window's dots per inch. A hidden
// column has no width, and gets back the width it had when it is shown again.
#pragma once

#include "services/Profile.h"

#include <windows.h>

#include <vector>

namespace KAV {

class EntryList;
class ListView;

class ColumnChooser {
public:
    ColumnChooser(ListView& listView, EntryList& entryList)
        : listView(listView), entryList(entryList) {}

    // Gives the list its columns, each at its default width.
    void addColumns();
    // The columns and sort the profile holds; on a first start, columns that fit the window's
    // client width, at the window's dots per inch.
    void restore(Profile& profile, int clientWidth, int dpi);
    void save(Profile& profile, int dpi) const;
    // Scales the widths of the shown and the hidden columns from one DPI to the other.
    void rescale(int oldDpi, int newDpi);

    // The header's menu: a check mark for each shown column, the name column grey. The caller
    // destroys the menu.
    HMENU makeMenu() const;
    // Shows or hides the column a command of the menu names; false for any other command.
    bool choose(UINT command);
    // Shows or hides the column; the name column is always shown.
    void showColumn(int column, bool shown);
    bool isColumnShown(int column) const { return !hidden[column]; }

private:
    // The columns a first start shows share the client width, at most at their default widths.
    void fit(int clientWidth, int dpi);

    ListView& listView;
    EntryList& entryList;
    // Which columns are hidden, and the widths they get back when shown.
    std::vector<bool> hidden;
    std::vector<int> hiddenWidths;
};

} // namespace KAV
