// Composite windows: style keys, layout of the children, focus across deactivation, the default
// font and the window icon.
#include "foundation/Exception.h"
#include "tests/window/CompositeTestSupport.h"
#include "window/LayoutManager.h"

#include <string>

namespace KAV::Test {
namespace {

// Resources of this test program.
constexpr WORD testIconId = 1;
// The missing-icon case needs the program to hold no icon under this id; adding a resource
// numbered 999 would make that case fail.
constexpr WORD missingIconId = 999;
const wchar_t testIconName[] = L"COMPOSITETESTICON";

// A key paired with the window style bit that must follow it: the value 1 sets the bit and 0
// clears it.
struct StyleCase {
    ArgKey key;
    LONG bit;
};

const StyleCase styleCases[] = {
    {Key::horizScrollBar, WS_HSCROLL},
    {Key::vertScrollBar, WS_VSCROLL},
};

// Asks the window rather than the view, so a check fails when the view remembers a style that
// never reached the window.
LONG styleOf(View& view) {
    return GetWindowLongW(view.getHwnd(), GWL_STYLE);
}

// Starts from -1 so that a key left unanswered by getValue cannot pass for an answer of 0 or 1.
int answerOf(View& view, ArgKey key) {
    int answer = -1;
    view.getValue(key, &answer);
    return answer;
}

class CompositeStyleTest : public CompositeWindowTest {};

// makeFrame's own style, WS_POPUP with WS_BORDER, holds neither scroll bit, so a bit found here
// can only come from the key under test. The key is then set to 0 on the living window, which
// covers the change after creation as well as the creation itself.
TEST_F(CompositeStyleTest, StyleKeysSetReportAndClearTheirBits) {
    for (const StyleCase& testCase : styleCases) {
        SCOPED_TRACE(testing::Message() << testCase.key);
        auto frame = makeFrame({{testCase.key, 1}});
        EXPECT_NE(styleOf(*frame) & testCase.bit, 0);
        EXPECT_EQ(answerOf(*frame, testCase.key), 1);

        Args args;
        args.set(testCase.key, 0);
        frame->setValues(args);
        EXPECT_EQ(styleOf(*frame) & testCase.bit, 0);
        EXPECT_EQ(answerOf(*frame, testCase.key), 0);
    }
}

// A key present with value 0 must act like a key that is absent. Both bits are masked together, so
// a key that set the other bar's bit would be noticed too.
TEST_F(CompositeStyleTest, StyleKeyWithZeroOrAbsentAddsNoBit) {
    auto withZero = makeFrame({{Key::vertScrollBar, 0}});
    auto without = makeFrame();
    EXPECT_EQ(styleOf(*withZero) & (WS_VSCROLL | WS_HSCROLL), 0);
    EXPECT_EQ(styleOf(*without) & (WS_VSCROLL | WS_HSCROLL), 0);
}

class CompositeCreateTest : public CompositeWindowTest {};

// A default-constructed composite has no window until create runs with a title and args. A second
// create on the same object must return false and leave the window, icon and default font as they
// were.
TEST_F(CompositeCreateTest, TwoStepCreateBuildsTheWindowWithTheStyleKeys) {
    Composite composite;
    Args args;
    args.set(Key::vertScrollBar, 1).set(Key::style, WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(composite.create(nullptr, L"two steps", args));
    EXPECT_NE(styleOf(composite) & WS_VSCROLL, 0);
    EXPECT_EQ(composite.getFont(), &composite.getDefaultFont());
    ASSERT_NE(composite.getHandlers().find(WM_ACTIVATE), nullptr);

    // The icon is loaded before the second create, so that there is a handle which a wrongly
    // repeated set-up would lose or replace.
    ASSERT_TRUE(composite.loadIconById(testIconId));
    const HICON icon = composite.getIcon();
    const HFONT font = composite.getDefaultFont().getFontHandle();
    HWND window = composite.getHwnd();
    Args again;
    EXPECT_FALSE(composite.create(nullptr, L"again", again));
    EXPECT_EQ(composite.getHwnd(), window);
    EXPECT_EQ(composite.getIcon(), icon);
    EXPECT_EQ(composite.getDefaultFont().getFontHandle(), font);
}

// The one-argument create succeeds without making a window: it registers the message handlers
// except the one for WM_ACTIVATE, and makes a default font. A later create with args still has to
// work on the same object, and it puts a new default font in place of the first.
TEST_F(CompositeCreateTest, CreateWithoutWindowRegistersAllButActivation) {
    Composite composite;
    EXPECT_TRUE(composite.create(nullptr));
    EXPECT_EQ(composite.getHwnd(), nullptr);
    for (UINT message : {WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_SIZE}) {
        EXPECT_NE(composite.getHandlers().find(message), nullptr) << message;
    }
    EXPECT_EQ(composite.getHandlers().find(WM_ACTIVATE), nullptr);
    // The handle is copied here because the later create replaces it inside the font object, and
    // its deletion can then be checked only through this copy.
    const HFONT windowless = composite.getDefaultFont().getFontHandle();
    EXPECT_NE(windowless, nullptr);

    Args args;
    args.set(Key::style, WS_POPUP);
    ASSERT_TRUE(composite.create(nullptr, L"later", args));
    EXPECT_NE(composite.getDefaultFont().getFontHandle(), windowless);
    // GetObjectType returns 0 for a handle that no longer names a GDI object, which is how the
    // deletion shows.
    EXPECT_EQ(GetObjectType(windowless), 0u) << "the replaced default font is deleted";
}

// Asking for a predefined class that nobody registered makes window creation fail. create reports
// this by returning false, yet the handlers, the default font and the pageIncrement value of 40
// must already be in place. The constructor taking the same arguments reports the failure by
// throwing instead.
TEST_F(CompositeCreateTest, FailedCreateStillPreparesTheViewAndTheConstructorThrows) {
    const Pairs pairs = {{Key::className, text(L"KavNoSuchComposite")},
                         {Key::predefined, 1},
                         {Key::pageIncrement, 40}};
    // Set up before the first failing attempt, so that it is there for the box which each of the
    // two attempts brings up.
    MessageBoxCloser closer;
    Composite composite;
    Args args;
    fill(args, pairs);
    EXPECT_FALSE(composite.create(nullptr, L"", args));
    EXPECT_EQ(composite.getHwnd(), nullptr);
    EXPECT_NE(composite.getHandlers().find(WM_ACTIVATE), nullptr);
    EXPECT_EQ(composite.getFont(), &composite.getDefaultFont());
    EXPECT_EQ(answerOf(composite, Key::pageIncrement), 40);

    Args again;
    fill(again, pairs);
    EXPECT_THROW({ Composite thrown(nullptr, L"", again); }, InvalidWindowException);
    // One box from the failed create and one from the throwing constructor.
    EXPECT_EQ(closer.boxes().size(), 2u);
}

class CompositeLayoutTest : public CompositeWindowTest {
protected:
    // The 20 by 20 rectangle at y 5 is far from any client area used here, so a child that the
    // layout never reached cannot match the expected geometry by chance.
    std::unique_ptr<View> makeChild(View& parent, int x) {
        Args args;
        args.set(Key::style, WS_CHILD | WS_VISIBLE);
        args.set(Key::x, x).set(Key::y, 5).set(Key::width, 20).set(Key::height, 20);
        return std::make_unique<View>(&parent, L"", args);
    }
};

// SetWindowPos sends the size message before it returns, so the children can be checked without
// running a message loop. The default layout gives both children the same full client rectangle,
// one over the other.
TEST_F(CompositeLayoutTest, SizeMessageLaysTheChildrenOverTheClientArea) {
    auto frame = makeFrame();
    DefaultLayout layout;
    frame->setLayoutManager(&layout);
    auto first = makeChild(*frame, 5);
    auto second = makeChild(*frame, 40);
    layout.add(first.get());
    layout.add(second.get());

    // With SWP_NOMOVE the zero coordinates passed below are ignored, so the frame must keep this x
    // while its width goes from 400 to 360.
    const Rectangle before = geometryOf(*frame);
    SetWindowPos(frame->getHwnd(), nullptr, 0, 0, 360, 280,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const Rectangle client = clientOf(frame->getHwnd());
    // An empty client area would let the comparisons below pass without proving anything, so the
    // case stops here.
    ASSERT_GT(client.width, 0);
    EXPECT_EQ(geometryOf(*first), client);
    EXPECT_EQ(geometryOf(*second), client);
    EXPECT_EQ(geometryOf(*frame).x, before.x);
    EXPECT_EQ(geometryOf(*frame).width, 360);
}

// Without a layout manager the composite answers 100 by 100. Once one is set, the answer is the
// manager's preferred size, even though it holds no views.
TEST_F(CompositeLayoutTest, DimensionComesFromTheLayoutManager) {
    auto frame = makeFrame();
    Dimension size;
    frame->getDimension(size);
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(size.height, 100);

    DefaultLayout layout;
    frame->setLayoutManager(&layout);
    frame->getDimension(size);
    EXPECT_EQ(size.width, DefaultLayout::preferredSize);
    EXPECT_EQ(size.height, DefaultLayout::preferredSize);
}

// The resize travels down two levels: the frame's layout sizes the panel, the panel receives a
// size message of its own, and its layout then sizes the inner view. The panel's outer rectangle
// fills the frame's client area, while the inner view gets what the panel's border leaves.
TEST_F(CompositeLayoutTest, BorderedChildCompositeKeepsItsSizeAndLaysOutItsClientArea) {
    auto frame = makeFrame();
    DefaultLayout frameLayout;
    frame->setLayoutManager(&frameLayout);
    Args args;
    args.set(Key::style, WS_CHILD | WS_VISIBLE | WS_BORDER);
    Composite panel(frame.get(), L"panel", args);
    DefaultLayout panelLayout;
    panel.setLayoutManager(&panelLayout);
    auto inner = makeChild(panel, 3);
    frameLayout.add(&panel);
    panelLayout.add(inner.get());

    SetWindowPos(frame->getHwnd(), nullptr, 0, 0, 380, 260,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const Rectangle frameClient = clientOf(frame->getHwnd());
    EXPECT_EQ(geometryOf(panel), frameClient);
    const Rectangle panelClient = clientOf(panel.getHwnd());
    // Shows that the border really takes space; otherwise the next check could not tell the
    // panel's client area from its outer rectangle.
    EXPECT_LT(panelClient.width, frameClient.width);
    EXPECT_EQ(geometryOf(*inner), panelClient);
}

class CompositeFocusTest : public CompositeWindowTest {};

// The focus is put on the second of two controls, so a composite that simply picked its first
// child on activation would fail. The other frame exists to take the activation away and so make
// the first one remember its focus.
TEST_F(CompositeFocusTest, ReactivationGivesTheFocusBackToTheChild) {
    auto frame = makeFrame();
    auto first = makeControl(*frame, L"Edit", 1);
    auto second = makeControl(*frame, L"Edit", 2);
    auto other = makeFrame();
    HWND focused = second->getHwnd();
    SetActiveWindow(frame->getHwnd());
    SetFocus(focused);
    ASSERT_TRUE(runUntil([&] { return GetFocus() == focused; }));

    SetActiveWindow(other->getHwnd());
    // Stops the case if the activation never moves, since the final check would otherwise pass
    // with a focus that was never lost.
    ASSERT_TRUE(runUntil([&] { return GetActiveWindow() == other->getHwnd(); }));
    EXPECT_NE(GetFocus(), focused);

    SetActiveWindow(frame->getHwnd());
    ASSERT_TRUE(runUntil([&] { return GetActiveWindow() == frame->getHwnd(); }));
    EXPECT_EQ(GetFocus(), focused);
}

// The message is sent by hand with no earlier deactivation in the case, so the frame has no child
// to return to and must not move the focus off the edit control.
TEST_F(CompositeFocusTest, ActivationWithoutRememberedChildLeavesTheFocusAlone) {
    auto frame = makeFrame();
    auto edit = makeControl(*frame, L"Edit", 1);
    SetFocus(edit->getHwnd());

    SendMessageW(frame->getHwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), edit->getHwnd());
}

// Turns the character array into a string so that EXPECT_EQ compares the text; two arrays would be
// compared by address.
std::wstring faceOf(const LOGFONTW& font) {
    return font.lfFaceName;
}

class CompositeFontTest : public CompositeWindowTest {};

// Checks the default font against the system's message font, then two edit controls against the
// default font: one that asks for it by key and one that does not.
TEST_F(CompositeFontTest, DefaultFontIsTheMessageFontAndChildrenCanTakeIt) {
    auto frame = makeFrame();
    Font& font = frame->getDefaultFont();
    ASSERT_NE(font.getFontHandle(), nullptr);
    EXPECT_EQ(frame->getFont(), &font);
    LOGFONTW made = {};
    ASSERT_NE(GetObjectW(font.getFontHandle(), sizeof(made), &made), 0);
    LOGFONTW message = {};
    // When the system's description cannot be read there is nothing to compare with, and the rest
    // of the case still runs.
    if (getMessageLogFont(message)) {
        EXPECT_EQ(faceOf(made), faceOf(message));
        EXPECT_EQ(made.lfHeight, message.lfHeight);
    }

    auto taking = makeControl(*frame, L"Edit", 1, 0, {{Key::useDefaultFont, 1}});
    auto keeping = makeControl(*frame, L"Edit", 2);
    // WM_GETFONT asks the control itself, while getFont below asks the view; taking the parent's
    // font must show in both.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(taking->getHwnd(), WM_GETFONT, 0, 0)),
              font.getFontHandle());
    EXPECT_EQ(taking->getFont(), &font);
    EXPECT_NE(reinterpret_cast<HFONT>(SendMessageW(keeping->getHwnd(), WM_GETFONT, 0, 0)),
              font.getFontHandle());
}

// The handle is copied out first because the Font object goes away with the composite. It is
// checked to be a live font before the reset, so the 0 afterwards can only mean deletion.
TEST_F(CompositeFontTest, DestroyingTheCompositeDeletesItsDefaultFont) {
    auto frame = makeFrame();
    const HFONT font = frame->getDefaultFont().getFontHandle();
    ASSERT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    frame.reset();
    EXPECT_EQ(GetObjectType(font), 0u);
}

// WM_GETICON answers with the icon given to this window and not with the one of its class, which
// classIcon reads. `kind` is ICON_BIG or ICON_SMALL.
HICON windowIcon(HWND window, WPARAM kind) {
    return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0));
}

// Reads the icon stored in the window class, which all windows of that class share.
HICON classIcon(HWND window) {
    return reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
}

// The running test program doubles as the icon file, because it carries the test icons as
// resources.
std::wstring programPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

class CompositeIconTest : public CompositeWindowTest {
protected:
    // A class of its own, since class icons outlive the windows.
    std::unique_ptr<Composite> makeIconFrame(const wchar_t* className, const Pairs& pairs = {}) {
        Pairs all = pairs;
        all.push_back({Key::className, text(className)});
        return makeFrame(all);
    }
};

// One icon handle serves as both the big and the small window icon. The second frame uses the same
// class, but the check asks the window, so the first frame's icon cannot stand in for its own.
TEST_F(CompositeIconTest, IconLoadedByIdOrNameBecomesBothWindowIcons) {
    auto frame = makeIconFrame(L"CompositeIconById");
    ASSERT_TRUE(frame->loadIconById(testIconId));
    ASSERT_NE(frame->getIcon(), nullptr);
    EXPECT_EQ(windowIcon(frame->getHwnd(), ICON_BIG), frame->getIcon());
    EXPECT_EQ(windowIcon(frame->getHwnd(), ICON_SMALL), frame->getIcon());

    auto named = makeIconFrame(L"CompositeIconById");
    ASSERT_TRUE(named->loadIconByName(testIconName));
    EXPECT_EQ(windowIcon(named->getHwnd(), ICON_BIG), named->getIcon());
}

// A failed load, by id or by name, returns false and leaves both the view's icon and the window's
// icon null.
TEST_F(CompositeIconTest, MissingIconLeavesTheWindowAlone) {
    auto frame = makeIconFrame(L"CompositeIconMissing");
    EXPECT_FALSE(frame->loadIconById(missingIconId));
    EXPECT_FALSE(frame->loadIconByName(L"NOSUCHICON"));
    EXPECT_EQ(frame->getIcon(), nullptr);
    EXPECT_EQ(windowIcon(frame->getHwnd(), ICON_BIG), nullptr);
}

// An icon from a file goes to the class and is owned by the view: a new load destroys the icon
// before it, and destroying the view destroys the last one.
TEST_F(CompositeIconTest, IconFileBecomesTheClassIcon) {
    const std::wstring path = programPath();
    auto frame = makeIconFrame(L"CompositeIconFile", {{Key::iconFile, text(path.c_str())}});
    ASSERT_NE(frame->getIcon(), nullptr);
    EXPECT_EQ(classIcon(frame->getHwnd()), frame->getIcon());

    // The same path is set again below, so the change can be seen only in the handle: the file is
    // loaded anew instead of being recognised as already in use.
    HICON first = frame->getIcon();
    Args args;
    args.set(Key::iconFile, path.c_str());
    frame->setValues(args);
    EXPECT_NE(frame->getIcon(), first);
    EXPECT_EQ(classIcon(frame->getHwnd()), frame->getIcon());
    // GetIconInfo fails for a handle that has been destroyed, so it serves as the test for a
    // living icon.
    ICONINFO replaced = {};
    EXPECT_FALSE(GetIconInfo(first, &replaced)) << "the replaced icon is destroyed";

    HICON last = frame->getIcon();
    frame.reset();
    ICONINFO destroyed = {};
    EXPECT_FALSE(GetIconInfo(last, &destroyed)) << "the icon dies with the view";
}

// Tries a text file, a system library expected to yield no icon and a path that does not exist.
// After each one the view must own no icon and the class must keep the icon it had.
TEST_F(CompositeIconTest, FileWithoutIconsChangesNothing) {
    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // With 0 as the number, GetTempFileNameW picks an unused name and creates the file.
    ASSERT_NE(GetTempFileNameW(folder, L"kav", 0, file), 0u);
    HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const char contents[] = "plain text, no icons";
    DWORD written = 0;
    WriteFile(handle, contents, sizeof(contents) - 1, &written, nullptr);
    // The file was opened without sharing, so it must be closed before the frame reads it;
    // otherwise the load would fail because of the lock and not for lack of icons.
    CloseHandle(handle);
    auto frame = makeIconFrame(L"CompositeIconNone");
    // The class may already have an icon of its own, so the checks compare with this value and not
    // with null.
    const HICON before = classIcon(frame->getHwnd());

    wchar_t library[MAX_PATH] = {};
    GetSystemDirectoryW(library, MAX_PATH);
    lstrcatW(library, L"\\kernel32.dll");
    const wchar_t* const files[] = {file, library, L"C:\\no\\such\\file.exe"};
    for (const wchar_t* name : files) {
        SCOPED_TRACE(testing::Message() << name);
        Args args;
        args.set(Key::iconFile, name);
        frame->setValues(args);
        EXPECT_EQ(frame->getIcon(), nullptr);
        EXPECT_EQ(classIcon(frame->getHwnd()), before);
    }
    DeleteFileW(file);
}

// LoadIconW with a null instance returns a shared system icon, which must not be destroyed. The
// class takes it, and getIcon stays null because the view does not own it.
TEST_F(CompositeIconTest, WindowIconKeyGivesTheClassAnIconNotOwned) {
    HICON warning = LoadIconW(nullptr, IDI_WARNING);
    auto frame = makeIconFrame(L"CompositeIconGiven");
    Args args;
    args.set(Key::windowIcon, warning);
    frame->setValues(args);
    EXPECT_EQ(classIcon(frame->getHwnd()), warning);
    EXPECT_EQ(frame->getIcon(), nullptr);
}

} // namespace
} // namespace KAV::Test
