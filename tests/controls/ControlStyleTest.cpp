// The window styles that each control class gives its window, read back from the window.
#include "controls/Button.h"
#include "controls/ListView.h"
#include "controls/PushButton.h"
#include "controls/StatusBar.h"
#include "tests/controls/ControlTestSupport.h"

#include <commctrl.h>

namespace KAV::Test {
namespace {

using Maker = std::unique_ptr<View> (*)(View& parent, const Pairs& pairs);

template <class Control> std::unique_ptr<View> make(View& parent, const Pairs& pairs) {
    return createControl<Control>(parent, pairs);
}

struct StyleCase {
    const char* label;
    Maker maker;
    Pairs pairs;
    const wchar_t* className;
    LONG style;
    LONG exStyle;
    // Bits that the control sets and clears itself after creation.
    LONG controlled = 0;
};

constexpr LONG scrollBars = WS_HSCROLL | WS_VSCROLL;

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
    {"status bar", make<StatusBar>, {}, STATUSCLASSNAMEW, 0x50000000, 0},
};

using ControlStyleTest = ControlTest;

TEST_F(ControlStyleTest, WindowsGetTheStylesTheirClassesCompute) {
    for (const StyleCase& testCase : styleCases) {
        SCOPED_TRACE(testCase.label);
        CreationRecorder recorder;
        auto control = testCase.maker(*frame, testCase.pairs);
        ASSERT_NE(control->getHwnd(), nullptr);
        const CreatedStyles created = recorder.stylesOf(control->getHwnd());
        EXPECT_EQ(className(control->getHwnd()), testCase.className);
        EXPECT_EQ(created.style, testCase.style) << std::hex << created.style;
        EXPECT_EQ(created.exStyle, testCase.exStyle) << std::hex << created.exStyle;
        EXPECT_EQ(styleOf(*control) & ~testCase.controlled, testCase.style & ~testCase.controlled)
            << std::hex << styleOf(*control);
        EXPECT_EQ(exStyleOf(*control), testCase.exStyle) << std::hex << exStyleOf(*control);
    }
}

} // namespace
} // namespace KAV::Test
