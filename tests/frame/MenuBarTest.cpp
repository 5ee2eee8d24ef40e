// The menu bar: loaded by name from the program's resources, an empty bar when there is none, and
// left to the window, which destroys it.
#include "frame/MenuBar.h"
#include "tests/window/CompositeTestSupport.h"

#include <string>

namespace KAV::Test {
namespace {

// The ids must equal those in the menu resources linked into the test program, because the first
// test compares them with what GetMenuItemID returns.
constexpr UINT openCommand = 101;
constexpr UINT exitCommand = 110;
constexpr UINT versionCommand = 111;

// A top-level window that can carry a menu.
std::unique_ptr<Composite> makeMenuOwner() {
    return makeFrame({{Key::style, WS_CAPTION}});
}

std::wstring itemText(HMENU menu, UINT position) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return text;
}

// The commands stand in the order of the popup's items, since they are compared position by
// position.
struct MenuCase {
    const wchar_t* name;
    const wchar_t* popupText;
    std::vector<UINT> commands;
};

const MenuCase menuCases[] = {
    {L"FrameTestWindow", L"&File", {openCommand, exitCommand}},
    {L"helponlymenu", L"&Help", {versionCommand}},
};

using MenuBarTest = CompositeWindowTest;

TEST_F(MenuBarTest, LoadsTheNamedMenuWhateverTheCaseOfTheName) {
    for (const MenuCase& testCase : menuCases) {
        SCOPED_TRACE(testing::Message() << testCase.popupText);
        auto owner = makeMenuOwner();
        MenuBar bar(owner.get(), testCase.name);
        EXPECT_EQ(bar.getOwner(), owner.get());
        ASSERT_EQ(GetMenu(owner->getHwnd()), bar.getMenu());
        ASSERT_EQ(GetMenuItemCount(bar.getMenu()), 1);
        EXPECT_EQ(itemText(bar.getMenu(), 0), testCase.popupText);
        HMENU popup = GetSubMenu(bar.getMenu(), 0);
        // GetMenuItemCount gives -1 for a missing popup, so this check also stops the loop from
        // running on a null handle.
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(testCase.commands.size()));
        for (UINT position = 0; position < testCase.commands.size(); ++position) {
            EXPECT_EQ(GetMenuItemID(popup, position), testCase.commands[position]);
        }
    }
}

TEST_F(MenuBarTest, WithoutTheResourceAttachesAnEmptyMenuBar) {
    auto owner = makeMenuOwner();
    MenuBar bar(owner.get(), L"NoSuchMenu");
    // This must come before the comparison below: GetMenu returns null for a window without a
    // menu, and two nulls would compare equal.
    ASSERT_TRUE(IsMenu(bar.getMenu()));
    EXPECT_EQ(GetMenu(owner->getHwnd()), bar.getMenu());
    EXPECT_EQ(GetMenuItemCount(bar.getMenu()), 0);
}

TEST_F(MenuBarTest, TheMenuLivesAsLongAsTheWindowNotTheObject) {
    auto owner = makeMenuOwner();
    // The MenuBar is a temporary that dies at the end of this statement, so the checks that follow
    // see a menu whose object is already gone.
    HMENU menu = MenuBar(owner.get(), L"FrameTestWindow").getMenu();
    EXPECT_TRUE(IsMenu(menu));
    EXPECT_EQ(GetMenu(owner->getHwnd()), menu);
    // Windows destroys the menu attached to a window together with that window.
    owner.reset();
    EXPECT_FALSE(IsMenu(menu));
}

} // namespace
} // namespace KAV::Test
