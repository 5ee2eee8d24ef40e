// The common-controls list view: class defaults at creation, the names of its notifications,
// and the building of columns and rows.
#pragma once

#include "controls/Primitive.h"

namespace KAV {

struct ListViewColumn {
    const wchar_t* text;
    // LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER.
    int alignment;
    int width;
};

class ListView : public Primitive {
public:
    static const CallbackTableRow callbackTable[];
    static const int callbackTableCount;

    ListView() = default;

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    const CallbackTableRow* getCallbackTable(int& count) override;

    // Replaces every row and column by the given columns.
    void setColumns(const ListViewColumn* columns, int count);
    // Inserts left-aligned columns of equal width, sharing the client width, at positions 0 to
    // count - 1, in front of any existing ones.
    void insertColumns(const wchar_t* const* titles, int count);
    // Inserts an item at `index` with the texts of its first `count` columns; null texts are
    // empty.
    void insertRow(int index, const wchar_t* const* texts, int count);
    // Answers the result of LVM_SETITEMTEXTW.
    int setItemText(int item, int subItem, const wchar_t* text);
};

} // namespace KAV
