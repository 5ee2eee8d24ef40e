// The text in which the profile keeps a window's normal rectangle: "left top width height", in
// decimal, separated by single spaces.
#pragma once

#include <climits>

namespace KAV {

class GeometryText {
public:
    // Room for the text; four numbers of eleven characters with their spaces fit easily.
    static constexpr int capacity = 128;
    // What a number keeps when the text gives none for it: the system's CW_USEDEFAULT.
    static constexpr int unset = INT_MIN;
    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 300;

    // Writes the text of the rectangle.
    static void format(int x, int y, int width, int height, wchar_t (&text)[capacity]);
    // Reads the numbers in order up to the first that is missing, not a number or out of the int
    // range; the rest stay unset. A width or height that is not positive becomes its default.
    static void parse(const wchar_t* text, int& x, int& y, int& width, int& height);
};

} // namespace KAV
