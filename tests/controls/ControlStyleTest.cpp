// The window styles that each control class gives its window, read back from the window.
#include "controls/Button.h"
#include "controls/ComboBox.h"
#include "controls/ListBox.h"
#include "controls/ListView.h"
#include "controls/PushButton.h"
#include "controls/StatusBar.h"
#include "controls/Text.h"
#include "controls/ToolBar.h"
#include "tests/controls/ControlTestSupport.h"

#include <commctrl.h>

namespace KAV::Test {
namespace {

using Maker = std::unique_ptr<View> (*)(View& parent, const Pairs& pairs);

// Hides the control's type behind one signature, so that rows for different classes can share a
// table of plain function pointers. The control is built empty and its window comes from `create`.
template <class Control> std::unique_ptr<View> make(View& parent, const Pairs& pairs) {
    return createControl<Control>(parent, pairs);
}

// The three-argument constructor instead of create.
template <class Control> std::unique_ptr<View> construct(View& parent, const Pairs& pairs) {
    // Takes the other way to a window, with a null name. Rows made this way expect the same kind
    // of style bits as rows made with `create`, which keeps the two paths in step.
    Args args;
    fill(args, pairs);
    return std::make_unique<Control>(&parent, nullptr, args);
}

// One row of the style table. `style` and `exStyle` must match the creation request bit for bit;
// the bits in `controlled` are left out only when the live window style is compared.
struct StyleCase {
    const char* label;
    Maker maker;
    Pairs pairs;
    const wchar_t* className;
    LONG style;
    LONG exStyle;
    // Bits that the control sets and clears itself after creation: a list shows its scroll bars
    // as its contents need them, a tool bar takes its place at the top.
    LONG controlled = 0;
};

constexpr LONG scrollBars = WS_HSCROLL | WS_VSCROLL;

// The expected values are sums of window style bits. In the first row 0x50010004 is WS_CHILD
// 0x40000000, WS_VISIBLE 0x10000000, WS_TABSTOP 0x00010000 and BS_RADIOBUTTON 4. The low word also
// carries the caller's own style: 217 is 0xD9, which ends the main list's 0x509100D9. The sorted
// list box differs from the plain one by LBS_SORT, 2. A change to a class's default bits therefore
// has to be made in each row of that class.
const StyleCase styleCases[] = {
    {"primitive with tabStop, without disabled",
     make<Primitive>,
     {{Key::tabStop, 1},
      {Key::disabled, 0},
      {Key::style, BS_RADIOBUTTON},
      {Key::className, text(L"Button")},
      {Key::predefined, 1}},
     L"Button",
     0x50010004,
     0},
    {"primitive with group and borderWidth",
     make<Primitive>,
     {{Key::group, 1},
      {Key::borderWidth, 1},
      {Key::className, text(L"Static")},
      {Key::predefined, 1}},
     L"Static",
     0x50820000,
     0},
    {"primitive disabled",
     make<Primitive>,
     {{Key::disabled, 1}, {Key::className, text(L"Static")}, {Key::predefined, 1}},
     L"Static",
     0x58000000,
     0},
    {"button", make<Button>, {}, L"Button", 0x50000000, 0},
    {"button of the caller's class",
     make<Button>,
     {{Key::className, text(L"Static")}},
     L"Static",
     0x50000000,
     0},
    {"default push button",
     make<PushButton>,
     {{Key::style, BS_DEFPUSHBUTTON}},
     L"Button",
     0x50010001,
     0},
    {"main list",
     make<ListView>,
     {{Key::style, 217}, {Key::exStyle, WS_EX_CLIENTEDGE}},
     WC_LISTVIEWW,
     0x509100D9,
     WS_EX_CLIENTEDGE,
     scrollBars},
    {"version list",
     make<ListView>,
     {{Key::style, LVS_REPORT}},
     WC_LISTVIEWW,
     0x50910001,
     0,
     scrollBars},
    {"constructed primitive",
     construct<Primitive>,
     {{Key::tabStop, 1}, {Key::className, text(L"Static")}, {Key::predefined, 1}},
     L"Static",
     0x50010000,
     0},
    {"status bar", make<StatusBar>, {}, STATUSCLASSNAMEW, 0x50000000, 0},
    {"constructed status bar", construct<StatusBar>, {}, STATUSCLASSNAMEW, 0x50000000, 0},
    {"tool bar", make<ToolBar>, {}, TOOLBARCLASSNAMEW, 0x50000100, 0, CCS_TOP},
    {"constructed tool bar", construct<ToolBar>, {}, TOOLBARCLASSNAMEW, 0x50000100, 0, CCS_TOP},
    {"list box", make<ListBox>, {}, L"ListBox", 0x50B10101, WS_EX_CLIENTEDGE, scrollBars},
    {"sorted list box",
     make<ListBox>,
     {{Key::sortItems, 1}, {Key::multipleSel, 0}},
     L"ListBox",
     0x50B10103,
     WS_EX_CLIENTEDGE,
     scrollBars},
    {"list box with every style key",
     make<ListBox>,
     {{Key::disableNoScroll, 1},
      {Key::extendedSel, 1},
      {Key::multiColumn, 1},
      {Key::useTabStops, 1},
      {Key::wantKeyboardInput, 1}},
     L"ListBox",
     0x50B11F81,
     WS_EX_CLIENTEDGE,
     scrollBars},
    {"drop-down combo box",
     make<ComboBox>,
     {{Key::style, CBS_DROPDOWN}},
     L"ComboBox",
     0x50210442,
     0,
     scrollBars},
    {"combo box with every style key",
     make<ComboBox>,
     {{Key::style, CBS_DROPDOWNLIST},
      {Key::sortItems, 1},
      {Key::disableNoScroll, 1},
      {Key::oemConvert, 1}},
     L"ComboBox",
     0x50210DC3,
     0,
     scrollBars},
    {"edit", make<Text>, {}, L"Edit", 0x50010080, WS_EX_CLIENTEDGE},
    {"read-only password edit",
     make<Text>,
     {{Key::password, 1}, {Key::readOnly, 1}},
     L"Edit",
     0x500108A0,
     WS_EX_CLIENTEDGE},
    {"edit with the other style keys",
     make<Text>,
     {{Key::lowerCase, 1}, {Key::multiLine, 1}, {Key::noHideSel, 1}, {Key::oemConvert, 1}},
     L"Edit",
     0x50010594,
     WS_EX_CLIENTEDGE},
};

using ControlStyleTest = ControlTest;

TEST_F(ControlStyleTest, WindowsGetTheStylesTheirClassesCompute) {
    for (const StyleCase& testCase : styleCases) {
        SCOPED_TRACE(testCase.label);
        // Has to exist before the control is made, since the hook sees windows only as they are
        // created. It hides the fixture's callback recorder of the same name and is renewed for
        // each row, so no handle from an earlier row is left in its map.
        CreationRecorder recorder;
        auto control = testCase.maker(*frame, testCase.pairs);
        // Stops the test here, because a null handle is not in the recorder and would be reported
        // as zero styles instead of as a failed creation.
        ASSERT_NE(control->getHwnd(), nullptr);
        // Looked up by handle because a control may create windows of its own, as a combo box does
        // for its list, and those are recorded as well.
        const CreatedStyles created = recorder.stylesOf(control->getHwnd());
        EXPECT_EQ(className(control->getHwnd()), testCase.className);
        EXPECT_EQ(created.style, testCase.style) << std::hex << created.style;
        EXPECT_EQ(created.exStyle, testCase.exStyle) << std::hex << created.exStyle;
        // The mask is taken off both sides, so a list may have dropped its scroll bars by now or
        // kept them. Other bits that changed after creation still fail the row. The extended style
        // below is compared without a mask.
        EXPECT_EQ(styleOf(*control) & ~testCase.controlled, testCase.style & ~testCase.controlled)
            << std::hex << styleOf(*control);
        EXPECT_EQ(exStyleOf(*control), testCase.exStyle) << std::hex << exStyleOf(*control);
    }
}

} // namespace
} // namespace KAV::Test
