// The entry list's columns as the user chooses them: the widths, order, choice and sort kept in
// the profile (see ColumnLayout), columns fitted to the window where the kept ones are missing or
// no longer fit, the header's menu of columns to show or hide, and the widths scaled with the
// window's dots per inch. A hidden column has no width, and gets back the width it had when it
// is shown again.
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
    // The columns and sort the profile holds; on a first start, and when the kept widths no
    // longer fit the window's client width at its dots per inch, fitted columns (see fit).
    void restore(Profile& profile, int clientWidth, int dpi);
    void save(Profile& profile, int dpi) const;
    // Scales the widths of the shown and the hidden columns from one DPI to the other, and fits
    // the columns when the scaled ones no longer fit the window's client width.
    void rescale(int oldDpi, int newDpi, int clientWidth);
    // Once a scan has ended: each number column whose width the user has not set grows to its
    // widest value, the name column giving up that room while the list would scroll sideways.
    void growToValues(int clientWidth, int dpi);

    // The header's menu: a check mark for each shown column, the name column grey. The caller
    // destroys the menu.
    HMENU makeMenu() const;
    // Shows or hides the column a command of the menu names; false for any other command.
    bool choose(UINT command);
    // Shows or hides the column; the name column is always shown.
    void showColumn(int column, bool shown);
    bool isColumnShown(int column) const { return !hidden[column]; }

private:
    // Each shown column but the name as wide as its header and widest value need, and the name
    // the rest of the window's client width. In a window too narrow for that the name is
    // shortened first, to its header's width, and then the others alike.
    void fit(int clientWidth, int dpi);
    int widthOf(int column) const;
    // Sets the width as the program's own choice.
    void give(int column, int width);
    // Whether the user has set the column's width: it is not the one the program gave.
    bool isUserSized(int column) const;
    int shownWidth() const;

    ListView& listView;
    EntryList& entryList;
    // Which columns are hidden, and the widths they get back when shown.
    std::vector<bool> hidden;
    std::vector<int> hiddenWidths;
    // By column: the width the program last gave it, and whether the user had set it before.
    std::vector<int> givenWidths;
    std::vector<bool> userSized;
};

} // namespace KAV
