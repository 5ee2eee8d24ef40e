// The items of a list box or a combo box, set and read through the keys "itemCount", "items" and
// "itemsList"; the two controls differ only in their message numbers.
#pragma once

#include "foundation/Args.h"
#include "foundation/Platform.h"

namespace KAV {

struct ItemMessages {
    UINT reset;
    UINT add;
    UINT count;
    UINT textLength;
    UINT text;
};

// With "itemCount" above 0 and "items" not null, replaces the items by the first "itemCount"
// texts; then, with "itemsList" not null, replaces them by its pieces between line feeds. A null
// text in "items" adds an empty item.
void setItems(HWND window, const ItemMessages& messages, const Args& args);
// With "itemsList" present, writes to the wchar_t* it points at a new text of every item, one line
// feed between neighbours, for the caller to delete[].
void getItems(HWND window, const ItemMessages& messages, const Args& args);

} // namespace KAV
