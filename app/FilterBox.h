// The box above the entry list whose text narrows the rows to the names that hold it: in the
// message font, with a cue banner that names it and its shortcut; Esc empties it.
#pragma once

#include "controls/Text.h"
#include "window/Font.h"

#include <string>

namespace KAV {

class FilterBox : public Text {
public:
    // Creates the box as a child of `parent`, which hears each change as the box's
    // "changeCallback".
    void createIn(View* parent);
    // The text, folded as the rows' names are (see foldName).
    std::wstring foldedText() const;
    // Gives the box the focus, its text selected.
    void focus();

private:
    MessageFont font;
};

} // namespace KAV
