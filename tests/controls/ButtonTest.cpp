// Buttons sized to their labels in fonts the test measures itself, the push button's preferred
// size, the names of button notifications, and views that adopt a control window.
#include "controls/Button.h"
#include "controls/PushButton.h"
#include "controls/Text.h"
#include "tests/controls/ControlTestSupport.h"

#include <string>

namespace KAV::Test {
namespace {

constexpr int buttonX = 10;
constexpr int buttonY = 20;

// The rectangle a label-fitted control at the given position takes, measured in `font` (the
// context's own font when null) on a context of the test's own.
Rectangle fittedTo(HFONT font, const std::wstring& label, int x = buttonX, int y = buttonY) {
    // A new memory context starts out with the system font selected, so a null `font` needs no
    // selection and leaves `previous` null, which also skips the restoring step below.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    SIZE labelSize = {};
    SIZE letterSize = {};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &labelSize);
    GetTextExtentPoint32W(dc, L"A", 1, &letterSize);
    // Puts the old font back before the context goes, so that the caller's font is not still
    // selected into a context when it is deleted.
    if (previous != nullptr) {
        SelectObject(dc, previous);
    }
    DeleteDC(dc);
    // The padding comes from the letter height, not from the label: a label 40 wide in a font 16
    // high gives a width of 40 + 2 * 16 = 72 and a height of 16 + 10 = 26.
    return {x, y, labelSize.cx + 2 * letterSize.cy, letterSize.cy + 10};
}

HFONT frameFont(Composite& frame) {
    return frame.getDefaultFont().getFontHandle();
}

// One row of the size table. `fittedLabel` decides which expectation holds: when it is set, the
// rectangle is measured from it and `width` and `height` are not read.
struct SizeCase {
    const char* label;
    const wchar_t* name;
    Pairs pairs;
    // The label the button is fitted to; null when it keeps the size it was created with.
    const wchar_t* fittedLabel;
    int width;
    int height;
};

// One size alone does not stop the fitting: the row with width 80 still expects the fitted
// rectangle, and the 80 is dropped. An empty label leaves nothing to fit to, so there the width of
// 80 and a height of 0 stay as created.
const SizeCase sizeCases[] = {
    {"no size", L"OK", {}, L"OK", 0, 0},
    {"width only", L"OK", {{Key::width, 80}}, L"OK", 0, 0},
    {"height only", L"Cancel", {{Key::height, 30}}, L"Cancel", 0, 0},
    {"label text over the name",
     L"OK",
     {{Key::labelString, text(L"Stop the scan")}},
     L"Stop the scan",
     0,
     0},
    {"full size", L"OK", {{Key::width, 80}, {Key::height, 24}}, nullptr, 80, 24},
    {"no label", L"", {{Key::width, 80}}, nullptr, 80, 0},
};

using ButtonTest = ControlTest;

TEST_F(ButtonTest, CreateFitsTheButtonToItsLabelUnlessGivenBothSizes) {
    for (const SizeCase& testCase : sizeCases) {
        SCOPED_TRACE(testCase.label);
        // The table is constant and shared, so the position is added to a copy of the row's pairs.
        Pairs pairs = testCase.pairs;
        pairs.push_back({Key::x, buttonX});
        pairs.push_back({Key::y, buttonY});
        auto button = createControl<Button>(*frame, pairs, testCase.name);
        // Compares addresses: the button refers to the frame's own default font object, so the
        // font measured by `frameFont` is the one the button was fitted with.
        EXPECT_EQ(button->getFont(), &frame->getDefaultFont());
        const Rectangle expected =
            testCase.fittedLabel != nullptr
                ? fittedTo(frameFont(*frame), testCase.fittedLabel)
                : Rectangle{buttonX, buttonY, testCase.width, testCase.height};
        EXPECT_EQ(geometryOf(*button), expected);
        // The window text stays the name even where a label string is given. In that row the
        // button is sized for "Stop the scan" while its window text is "OK".
        EXPECT_EQ(windowText(button->getHwnd()), testCase.name);
    }
}

TEST_F(ButtonTest, WithoutAFontTheLabelIsMeasuredInTheSystemFont) {
    Args args;
    args.set(Key::style, WS_POPUP).set(Key::width, 300).set(Key::height, 200);
    // A plain view takes the place of the frame here because it hands no default font to its
    // children. It is declared before the button, so the button is destroyed first.
    View parent(nullptr, L"", args);
    auto button = createControl<Button>(parent, {{Key::x, buttonX}, {Key::y, buttonY}}, L"Open");
    EXPECT_EQ(button->getFont(), nullptr);
    EXPECT_EQ(geometryOf(*button), fittedTo(nullptr, L"Open"));
}

TEST_F(ButtonTest, FitToTextKeepsThePositionAndIgnoresAnEmptyText) {
    auto button = createControl<Button>(
        *frame, {{Key::x, 30}, {Key::y, 40}, {Key::width, 80}, {Key::height, 24}}, L"OK");
    // Empty and null texts answer 0 and leave the 80 x 24 rectangle alone; a text that was fitted
    // answers 1. The new rectangle starts at the button's present position, 30, 40.
    EXPECT_EQ(fitToText(button.get(), L""), 0);
    EXPECT_EQ(fitToText(button.get(), nullptr), 0);
    EXPECT_EQ(geometryOf(*button), (Rectangle{30, 40, 80, 24}));
    EXPECT_EQ(fitToText(button.get(), L"Version"), 1);
    EXPECT_EQ(geometryOf(*button), fittedTo(frameFont(*frame), L"Version", 30, 40));
}

TEST_F(ButtonTest, PushButtonDimensionIsItsLabelFittedSize) {
    auto button = createControl<PushButton>(
        *frame, {{Key::x, buttonX}, {Key::y, buttonY}, {Key::width, 200}, {Key::height, 50}},
        L"OK");
    // Both sizes were given, so the button starts unfitted at 200 x 50. Without this check the
    // last comparison could pass on a button that had been fitted at creation.
    ASSERT_EQ(geometryOf(*button), (Rectangle{buttonX, buttonY, 200, 50}));
    Dimension size;
    // Asking for the dimension also resizes the button to it, as the geometry check at the end
    // shows; a caller can't treat this as a plain query.
    button->getDimension(size);
    const Rectangle fitted = fittedTo(frameFont(*frame), L"OK");
    EXPECT_EQ(size.width, fitted.width);
    EXPECT_EQ(size.height, fitted.height);
    EXPECT_EQ(geometryOf(*button), fitted);
}

TEST_F(ButtonTest, PushButtonDimensionMeasuresALongLabelUpToItsBuffer) {
    auto button = createControl<PushButton>(*frame, {{Key::x, buttonX}, {Key::y, buttonY}}, L"");
    const std::wstring label(3 * PushButton::labelCapacity, L'i');
    SetWindowTextW(button->getHwnd(), label.c_str());
    Dimension size;
    button->getDimension(size);
    // The terminator takes one place of the buffer. With a capacity of 100, for example, the label
    // would have 300 letters and the first 99 would be measured. The window itself keeps the full
    // text.
    const std::wstring measured = label.substr(0, PushButton::labelCapacity - 1);
    EXPECT_EQ(size.width, fittedTo(frameFont(*frame), measured).width);
    EXPECT_EQ(windowText(button->getHwnd()), label);
}

TEST_F(ButtonTest, NotificationsOfAButtonAreItsActivateCallback) {
    auto button = createControl<PushButton>(*frame, {}, L"OK");
    auto notifying = createControl<PushButton>(*frame, {{Key::style, BS_NOTIFY}}, L"Cancel");
    listen(Key::activateCallback, *notifying, 2);
    listen(Key::activateCallback, *button, 1);

    SendMessageW(button->getHwnd(), BM_CLICK, 0, 0);
    // Without BS_NOTIFY a button reports its click but not the focus change that the click brings,
    // so exactly one call is expected.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].tag, 1);
    EXPECT_EQ(HIWORD(recorder.calls[0].wParam), BN_CLICKED);

    recorder.calls.clear();
    // BS_NOTIFY makes the button report focus too, and that code reaches the same activate
    // callback. A handler therefore has to read the high word of `wParam` to tell BN_SETFOCUS from
    // BN_CLICKED.
    SetFocus(notifying->getHwnd());
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].tag, 2);
    EXPECT_EQ(HIWORD(recorder.calls[0].wParam), BN_SETFOCUS);
}

TEST_F(ButtonTest, AdoptedButtonDiesLeavingTheOwnerRegisteredAndTheWindowAlive) {
    auto owner = createControl<PushButton>(*frame, {}, L"OK");
    HWND window = owner->getHwnd();
    // Two views now share one window. The newer one answers the lookup, but `owner` still holds
    // the window's lifetime.
    auto adopter = std::make_unique<Button>(frame.get(), window);
    EXPECT_EQ(adopter->getHwnd(), window);
    EXPECT_FALSE(adopter->ownsItsWindow());
    EXPECT_EQ(View::lookup(window), adopter.get());

    adopter.reset();
    EXPECT_TRUE(IsWindow(window));
    // The adopter's end has to hand the window back to the earlier view; the click below shows
    // that notifications still reach the frame afterwards.
    EXPECT_EQ(View::lookup(window), owner.get());
    listen(Key::activateCallback, *owner);
    SendMessageW(window, BM_CLICK, 0, 0);
    EXPECT_EQ(recorder.calls.size(), 1u);

    owner.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(View::lookup(window), nullptr);
}

TEST_F(ButtonTest, AdopterNamesTheNotificationsOfTheWindowWhileItLives) {
    auto owner = makeControl(*frame, L"Edit", 7);
    HWND window = owner->getHwnd();
    // The two tags show which view named the notification: the plain control calls a change of
    // text its activate callback, while `Text` calls it the change callback.
    listen(Key::activateCallback, *owner, 1);
    listen(Key::changeCallback, *owner, 2);
    auto adopter = std::make_unique<Text>(frame.get(), window);

    SetWindowTextW(window, L"named by the adopter");
    ASSERT_FALSE(recorder.calls.empty());
    // An edit control sends EN_UPDATE ahead of EN_CHANGE, so the check looks at the last call
    // rather than at the number of calls.
    EXPECT_EQ(recorder.calls.back().tag, 2);

    adopter.reset();
    recorder.calls.clear();
    SetWindowTextW(window, L"named by the owner");
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.back().tag, 1);
    EXPECT_EQ(View::lookup(window), owner.get());
}

} // namespace
} // namespace KAV::Test
