#include "dialogs/ContentAboveButton.h"

namespace KAV {

namespace {

constexpr int margin = 4;
// The content ends this far above the bottom edge of the client area, leaving room for the button.
constexpr int buttonBand = 40;
constexpr int buttonWidth = 50;
constexpr int buttonHeight = 22;
// From the button's top-left corner to the right and bottom client edges.
constexpr int buttonRightOffset = 70;
constexpr int buttonBottomOffset = 26;

} // namespace

void layOutContentAboveButton(HWND content, HWND button, int width, int height) {
    MoveWindow(content, margin, margin, width - 2 * margin, height - margin - buttonBand, TRUE);
    MoveWindow(button, width - buttonRightOffset, height - buttonBottomOffset, buttonWidth,
               buttonHeight, TRUE);
}

} // namespace KAV
