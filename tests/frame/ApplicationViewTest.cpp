// The main frame: its class defaults, resources by name, default bars and the layout between
// them, scroll ranges, message boxes, the message loop's keys and the profile's folder.
#include "frame/ApplicationView.h"
#include "controls/StatusBar.h"
#include "controls/ToolBar.h"
#include "foundation/Exception.h"
#include "foundation/Thread.h"
#include "services/Folder.h"
#include "tests/window/CompositeTestSupport.h"
#include "frame/Accelerator.h"
#include "window/LayoutManager.h"
#include "frame/MenuBar.h"

#include <commctrl.h>

#include <string>

namespace KAV::Test {
namespace {

// Resources of this test program; the menu is named after the title.
const wchar_t frameTitle[] = L"FrameTestWindow";
// Cases use the number both as the value of Key::iconId and through MAKEINTRESOURCEW, so the test
// resources need an icon under it as well as one under testIconName.
constexpr WORD testIconId = 7;
const wchar_t testIconName[] = L"FrameIcon";
constexpr UINT openCommand = 101;
// The command that F5 gives in the "FrameKeys" table; recorders listen for it to see which frame a
// translated key reached.
constexpr int refreshCommand = 201;
constexpr int editId = 3;
// Limits the search for a box. BoxPresser::finish() waits twice as long, 10000 ms, so a search
// that gives up after 5000 ms still has time to end its thread.
constexpr DWORD boxWaitMilliseconds = 5000;

// The program's key, below HKEY_CURRENT_USER; its last part is the executable's base name.
const wchar_t folderKey[] = L"Software\\Veltrana\\Application\\frame-tests\\FileFolder";

// A frame whose content extent a case can set.
class TestFrame : public ApplicationView {
public:
    using ApplicationView::ApplicationView;

    // Changes just the numbers. The scroll ranges follow with a size message, so the cases call
    // resizeTo() afterwards.
    void setExtent(int width, int height) {
        extent.width = width;
        extent.height = height;
    }
};

std::unique_ptr<TestFrame> makeApplicationView(const Pairs& pairs = {}) {
    Args args;
    fill(args, pairs);
    return std::make_unique<TestFrame>(&application(), frameTitle, args);
}

// Reads the style the window has now. The system turns WS_HSCROLL and WS_VSCROLL on and off as it
// shows and hides the bars, so this can differ from the style given at creation.
LONG styleOf(View& view) {
    return GetWindowLongW(view.getHwnd(), GWL_STYLE);
}

// Moves the window so that the system sends it a real size message.
Rectangle resizeTo(View& frame, int width, int height) {
    // The width and height are those of the outer window, so the returned client area is smaller.
    // A size message comes only when the size really changes, so a second call for the same frame
    // needs different numbers.
    MoveWindow(frame.getHwnd(), 20, 20, width, height, TRUE);
    return clientOf(frame.getHwnd());
}

// Asks the frame's own getClientRect, which leaves out the bars, while clientOf() is used for the
// whole client area. The edges are turned into position and size so that the two can be compared.
Rectangle frameClientRect(ApplicationView& frame) {
    RECT rect = {};
    frame.getClientRect(rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

int heightOf(View& view) {
    return geometryOf(view).height;
}

std::pair<int, int> scrollRange(View& view, int bar) {
    // -1 is no limit the cases expect, so a value that the call leaves unwritten cannot pass for
    // the empty range 0 to 0.
    int minimum = -1;
    int maximum = -1;
    GetScrollRange(view.getHwnd(), bar, &minimum, &maximum);
    return {minimum, maximum};
}

// Posts F5 for `window` and runs the program's message loop over it.
void pressF5InTheLoop(HWND window) {
    LoopWatchdog watchdog;
    PostMessageW(window, WM_KEYDOWN, VK_F5, 1);
    // The system hands out WM_QUIT after the posted messages, so the key is handled first and the
    // loop then ends by itself with code 0. The loop uses up the quit message, which lets a case
    // call this helper several times.
    PostQuitMessage(0);
    ASSERT_EQ(application().run(), 0);
}

std::wstring storedFolder() {
    wchar_t text[Folder::pathCapacity] = {};
    // The size is in bytes, not characters, as the registry call expects.
    DWORD size = sizeof(text);
    const LONG status = RegGetValueW(HKEY_CURRENT_USER, folderKey, L"directory", RRF_RT_REG_SZ,
                                     nullptr, text, &size);
    // A stored empty folder comes back as an empty string, so it stays distinct from a value that
    // is absent or not a string.
    return status == ERROR_SUCCESS ? text : L"<missing>";
}

// While it lives, records the style of every frame window this thread creates, as it is handed
// to the system.
class CreationStyles {
public:
    // The hook covers just the calling thread, and its procedure lies in this process, so no
    // module handle is needed. Create the object before the frame to be observed. One object may
    // live at a time, because they would share `active`.
    CreationStyles() : hook(SetWindowsHookExW(WH_CBT, record, nullptr, GetCurrentThreadId())) {
        active = this;
    }
    // A copy would remove the same hook a second time and clear `active` while the first object
    // still needs it.
    CreationStyles(const CreationStyles&) = delete;
    CreationStyles& operator=(const CreationStyles&) = delete;
    ~CreationStyles() {
        UnhookWindowsHookEx(hook);
        active = nullptr;
    }

    std::vector<LONG> frames;

private:
    static LRESULT CALLBACK record(int code, WPARAM window, LPARAM creation) {
        // This code arrives while the window is being created, before later scroll range changes
        // can alter its style bits.
        if (code == HCBT_CREATEWND && active != nullptr) {
            const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(creation)->lpcs;
            // A class may be given as an atom in place of a string pointer. That test must come
            // first, since building a string from an atom would read from an invalid address.
            if (!IS_INTRESOURCE(create->lpszClass) &&
                std::wstring(create->lpszClass) == L"ApplicationView") {
                active->frames.push_back(create->style);
            }
        }
        // The result must be passed on: a nonzero value here would make the system refuse to
        // create the window.
        return CallNextHookEx(nullptr, code, window, creation);
    }

    // The system gives a hook procedure no pointer of the caller's, so the procedure finds its
    // object through this one.
    static inline CreationStyles* active = nullptr;
    HHOOK hook;
};

// From a thread of its own, as a person would: waits for the message box that `owner` shows,
// reads it, notes whether the owner is minimised while the box is up, and presses OK.
class BoxPresser : public Thread {
public:
    // The thread starts in the constructor body, when `owner` and the result fields are already
    // initialised; run() uses them at once.
    explicit BoxPresser(HWND owner) : Thread(0, 0), owner(owner) { start(); }

    void run() override {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it gives 0x20, which is 32 ms.
        const DWORD begin = GetTickCount();
        // Nothing tells another thread that a box has appeared, so it looks for one.
        while (!findBox() && GetTickCount() - begin < boxWaitMilliseconds) {
            Sleep(10);
        }
        // After a timeout the strings stay empty and `box` stays null, which the test checks
        // before it looks at the other results.
        if (box == nullptr) {
            return;
        }
        // Everything is read before the click, because the answer closes the box and lets the
        // owner's thread go on.
        caption = windowText(box);
        text = boxText(box);
        ownerIconic = IsIconic(owner) != FALSE;
        SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    }

    // Waits for the thread; false when it is still running.
    bool finish() { return WaitForSingleObject(handle, 2 * boxWaitMilliseconds) == WAIT_OBJECT_0; }

    // The presser's thread writes these results without a lock, so read them only after finish()
    // has returned true.
    HWND box = nullptr;
    std::wstring caption;
    std::wstring text;
    // Starts as true so that a check for a restored owner cannot pass unless run() really looked
    // at it.
    bool ownerIconic = true;

private:
    // The box belongs to the thread that shows it, which here is the owner's thread, so its
    // top-level windows are the ones to search. The callback leaves its find in `box`, so the
    // enumeration's own result isn't needed.
    bool findBox() {
        EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), takeBox,
                          reinterpret_cast<LPARAM>(this));
        return box != nullptr;
    }

    // #32770 is the system's dialog class, which other dialogs have too, so the owner must match
    // as well. A box that is not yet visible is passed over and found on a later round. Returning
    // FALSE stops the enumeration.
    static BOOL CALLBACK takeBox(HWND window, LPARAM presser) {
        auto* self = reinterpret_cast<BoxPresser*>(presser);
        if (className(window) == L"#32770" && IsWindowVisible(window) &&
            GetWindow(window, GW_OWNER) == self->owner) {
            self->box = window;
            return FALSE;
        }
        return TRUE;
    }

    HWND owner;
};

using ApplicationViewTest = CompositeWindowTest;

TEST_F(ApplicationViewTest, BuildsAnOverlappedFrameWithTheMenuNamedAfterItsTitle) {
    auto frame = makeApplicationView();
    EXPECT_EQ(className(frame->getHwnd()), L"ApplicationView");
    EXPECT_EQ(windowText(frame->getHwnd()), frameTitle);
    EXPECT_EQ(styleOf(*frame) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(frame->getParent(), nullptr);
    EXPECT_EQ(frame->getApplication(), &application());
    EXPECT_EQ(frame->getLayoutManager(), frame->getDefaultLayout());
    EXPECT_EQ(frame->getToolBar(), nullptr);
    EXPECT_EQ(frame->getStatusBar(), nullptr);

    ASSERT_NE(frame->getMenuBar(), nullptr);
    HMENU menu = GetMenu(frame->getHwnd());
    ASSERT_EQ(menu, frame->getMenuBar()->getMenu());
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), openCommand);
}

TEST_F(ApplicationViewTest, WithoutAnAcceleratorTableNoKeyIsTranslated) {
    auto frame = makeApplicationView();
    auto edit = makeControl(*frame, L"Edit", editId);
    CallbackRecorder recorder;
    recorder.listen(frame->getCallbacks(), Key::menuCallback, refreshCommand);
    // The accelerator object exists even without a table; just its handle is null, so
    // translateAccelerator() can be called either way.
    ASSERT_NE(frame->getAccelerator(), nullptr);
    EXPECT_EQ(frame->getAccelerator()->getHandle(), nullptr);
    for (HWND window : {frame->getHwnd(), edit->getHwnd()}) {
        MSG message = keyDown(window, VK_F5);
        EXPECT_EQ(frame->translateAccelerator(&message), 0);
    }
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ApplicationViewTest, NamedResourcesReplaceTheTitle) {
    auto frame = makeApplicationView(
        {{Key::menuName, text(L"HelpOnlyMenu")}, {Key::acceleratorName, text(L"FrameKeys")}});
    wchar_t popupText[16] = {};
    GetMenuStringW(GetMenu(frame->getHwnd()), 0, popupText, 16, MF_BYPOSITION);
    EXPECT_STREQ(popupText, L"&Help");

    // The command goes to the frame whatever child the key was for.
    auto edit = makeControl(*frame, L"Edit", editId);
    CallbackRecorder recorder;
    recorder.listen(frame->getCallbacks(), Key::menuCallback, refreshCommand);
    MSG message = keyDown(edit->getHwnd(), VK_F5);
    EXPECT_EQ(frame->translateAccelerator(&message), 1);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

// `expected` is a resource name, or a number wrapped by MAKEINTRESOURCEW; null means that the
// frame gets no icon of its own.
struct IconCase {
    const char* label;
    Pairs pairs;
    const wchar_t* expected;
};

TEST_F(ApplicationViewTest, IconByNameThenByNumberElseTheClassIconStays) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    const IconCase cases[] = {
        {"by name", {{Key::iconName, text(testIconName)}}, testIconName},
        {"by number", {{Key::iconId, testIconId}}, MAKEINTRESOURCEW(testIconId)},
        {"missing name, by number",
         {{Key::iconName, text(L"NoSuchIcon")}, {Key::iconId, testIconId}},
         MAKEINTRESOURCEW(testIconId)},
        {"neither", {{Key::iconId, 999}}, nullptr},
    };
    for (const IconCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        auto frame = makeApplicationView(testCase.pairs);
        // LoadIconW returns a shared handle, so loading the same resource again gives the same
        // value and comparing handles is enough.
        const HICON expected =
            testCase.expected != nullptr ? LoadIconW(module, testCase.expected) : nullptr;
        EXPECT_EQ(frame->getIcon(), expected);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(frame->getHwnd(), WM_GETICON, ICON_BIG, 0)),
                  expected);
        // The class is shared by the frames, so an icon set there would show up in the others. It
        // must keep the system's default icon even when the frame has its own.
        EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(frame->getHwnd(), GCLP_HICON)),
                  LoadIconW(nullptr, IDI_APPLICATION));
    }
}

TEST_F(ApplicationViewTest, CallersGeometryAndStyleWinOverTheDefaults) {
    // Must exist before the frame, since it sees creations as they happen. The live style would
    // not do: an empty scroll range hides the bar and clears WS_VSCROLL again.
    CreationStyles styles;
    auto frame = makeApplicationView({{Key::x, 30},
                                      {Key::y, 40},
                                      {Key::width, 640},
                                      {Key::height, 480},
                                      {Key::style, WS_VSCROLL}});
    EXPECT_EQ(geometryOf(*frame), (Rectangle{30, 40, 640, 480}));
    ASSERT_EQ(styles.frames.size(), 1u);
    // The caller's style is added to the default one and does not replace it.
    EXPECT_EQ(styles.frames[0] & (WS_OVERLAPPEDWINDOW | WS_VSCROLL),
              WS_OVERLAPPEDWINDOW | WS_VSCROLL);
}

TEST_F(ApplicationViewTest, AFrameThatCannotBeCreatedThrowsAndStaysOutOfTheLoop) {
    // Gives mainView a value that the failed creation could wrongly replace.
    auto frame = makeApplicationView();
    MessageBoxCloser closer;
    EXPECT_THROW(
        makeApplicationView({{Key::className, text(L"KavNoSuchFrame")}, {Key::predefined, 1}}),
        InvalidWindowException);
    EXPECT_EQ(closer.boxes().size(), 1u);
    EXPECT_EQ(mainView, frame.get());
}

TEST_F(ApplicationViewTest, ClientRectangleLeavesOutTheDefaultStatusBar) {
    auto plain = makeApplicationView();
    resizeTo(*plain, 500, 400);
    EXPECT_EQ(frameClientRect(*plain), clientOf(plain->getHwnd()));

    auto withStatusBar = makeApplicationView({{Key::defaultStatusBar, 1}});
    const Rectangle client = resizeTo(*withStatusBar, 500, 400);
    const int statusBarHeight = heightOf(*withStatusBar->getStatusBar());
    ASSERT_GT(statusBarHeight, 0);
    EXPECT_EQ(clientOf(withStatusBar->getStatusBar()->getHwnd()).height, statusBarHeight);
    // With a client height of 360 and a bar of 20, for example, the frame must report 340.
    EXPECT_EQ(frameClientRect(*withStatusBar),
              (Rectangle{0, 0, client.width, client.height - statusBarHeight}));
}

TEST_F(ApplicationViewTest, DefaultBarsAreChildrenMadeOnlyOnRequest) {
    auto frame = makeApplicationView({{Key::defaultStatusBar, 1},
                                      {Key::defaultToolBar, 1},
                                      {Key::toolBarBitmapID, 1},
                                      {Key::id, 55}});
    HWND statusBar = frame->getStatusBar()->getHwnd();
    HWND toolBar = frame->getToolBar()->getHwnd();
    EXPECT_EQ(className(statusBar), STATUSCLASSNAMEW);
    EXPECT_EQ(className(toolBar), TOOLBARCLASSNAMEW);
    for (HWND bar : {statusBar, toolBar}) {
        EXPECT_EQ(GetParent(bar), frame->getHwnd());
        EXPECT_EQ(GetDlgCtrlID(bar), 0) << "the bars get none of the frame's own keys";
    }
    EXPECT_EQ(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0), ToolBar::standardButtonCount);

    // "toolBarBitmapID" 1 asks for the large standard images.
    auto smallImages = makeApplicationView({{Key::defaultToolBar, 1}});
    // The button size comes packed in one value, the width in the low word, so the comparison
    // below is of widths.
    const LRESULT largeSize = SendMessageW(toolBar, TB_GETBUTTONSIZE, 0, 0);
    const LRESULT smallSize =
        SendMessageW(smallImages->getToolBar()->getHwnd(), TB_GETBUTTONSIZE, 0, 0);
    EXPECT_GT(LOWORD(largeSize), LOWORD(smallSize));
}

struct BarCase {
    const char* label;
    Pairs pairs;
};

TEST_F(ApplicationViewTest, SizeMessageLaysTheChildrenOutBetweenTheBars) {
    const BarCase cases[] = {
        {"no bars", {}},
        {"status bar", {{Key::defaultStatusBar, 1}}},
        {"tool bar", {{Key::defaultToolBar, 1}}},
        {"both", {{Key::defaultStatusBar, 1}, {Key::defaultToolBar, 1}}},
    };
    for (const BarCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        auto frame = makeApplicationView(testCase.pairs);
        auto child = makeControl(*frame, L"Static", 4);
        frame->getDefaultLayout()->add(child.get());
        const Rectangle client = resizeTo(*frame, 520, 430);
        // An absent bar counts as height 0, so one formula serves the four cases. With a client
        // area of 500 by 390, a tool bar of 28 and a status bar of 22, the child must lie at 0, 28
        // and measure 500 by 340.
        const int top = frame->getToolBar() != nullptr ? heightOf(*frame->getToolBar()) : 0;
        const int bottom = frame->getStatusBar() != nullptr ? heightOf(*frame->getStatusBar()) : 0;
        EXPECT_EQ(geometryOf(*child),
                  (Rectangle{0, top, client.width, client.height - top - bottom}));
        EXPECT_EQ(frameClientRect(*frame), geometryOf(*child));
        if (frame->getToolBar() != nullptr) {
            EXPECT_EQ(geometryOf(*frame->getToolBar()), (Rectangle{0, 0, client.width, top}));
        }
        if (frame->getStatusBar() != nullptr) {
            EXPECT_EQ(geometryOf(*frame->getStatusBar()),
                      (Rectangle{0, client.height - bottom, client.width, bottom}));
        }
    }
}

TEST_F(ApplicationViewTest, SizeMessageSetsScrollRangesOverTheAreaBetweenTheBars) {
    auto frame = makeApplicationView({{Key::defaultStatusBar, 1}});
    // Larger than the window in both directions, so both scroll bars are needed. They take room
    // from the client area themselves, which is why the area is read after resizing.
    frame->setExtent(1000, 800);
    resizeTo(*frame, 420, 330);
    const Rectangle area = frameClientRect(*frame);
    EXPECT_EQ(area.width, clientOf(frame->getHwnd()).width) << "both scroll bars are shown";
    // The range ends where the last part of the content is in view: with 400 of 1000 pixels
    // visible, the maximum is 600.
    EXPECT_EQ(scrollRange(*frame, SB_HORZ), std::make_pair(0, 1000 - area.width));
    EXPECT_EQ(scrollRange(*frame, SB_VERT), std::make_pair(0, 800 - area.height));
    EXPECT_EQ(styleOf(*frame) & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);

    frame->setExtent(0, 0);
    // The size differs from the one before, as otherwise no size message would come and the old
    // ranges would stay.
    resizeTo(*frame, 430, 340);
    EXPECT_EQ(scrollRange(*frame, SB_HORZ), std::make_pair(0, 0));
    EXPECT_EQ(scrollRange(*frame, SB_VERT), std::make_pair(0, 0));
    EXPECT_EQ(styleOf(*frame) & (WS_HSCROLL | WS_VSCROLL), 0);
}

TEST_F(ApplicationViewTest, MinimisedFrameIsRestoredBeforeItsMessageBox) {
    auto frame = makeApplicationView();
    ShowWindow(frame->getHwnd(), SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(frame->getHwnd()));

    // Has to run before the box is shown, because showMessageBox() does not return until someone
    // answers.
    BoxPresser presser(frame->getHwnd());
    const int answer =
        frame->showMessageBox(L"VedUzoDizuVurere", L"Cannot open a.zip", MB_ICONERROR);
    ASSERT_TRUE(presser.finish());
    ASSERT_NE(presser.box, nullptr);
    EXPECT_EQ(presser.caption, L"VedUzoDizuVurere");
    EXPECT_EQ(presser.text, L"Cannot open a.zip");
    EXPECT_FALSE(presser.ownerIconic);
    EXPECT_EQ(answer, IDOK);
    EXPECT_FALSE(IsIconic(frame->getHwnd()));
    EXPECT_TRUE(IsWindowVisible(frame->getHwnd()));
}

TEST_F(ApplicationViewTest, TheLastFrameBuiltTakesTheKeysOfTheMessageLoop) {
    const Pairs withKeys = {{Key::acceleratorName, text(L"FrameKeys")}};
    auto first = makeApplicationView(withKeys);
    EXPECT_EQ(mainView, first.get());
    auto edit = makeControl(*first, L"Edit", editId);
    CallbackRecorder firstRecorder;
    firstRecorder.listen(first->getCallbacks(), Key::menuCallback, refreshCommand);
    pressF5InTheLoop(edit->getHwnd());
    EXPECT_EQ(firstRecorder.calls.size(), 1u);

    // The newer frame's table is offered the key, and its own window gets the command.
    auto second = makeApplicationView(withKeys);
    EXPECT_EQ(mainView, second.get());
    CallbackRecorder secondRecorder;
    secondRecorder.listen(second->getCallbacks(), Key::menuCallback, refreshCommand);
    // The key still goes to the edit control of the first frame, yet the command must reach the
    // second: mainView decides, not the parent of the focused window.
    pressF5InTheLoop(edit->getHwnd());
    EXPECT_EQ(firstRecorder.calls.size(), 1u);
    EXPECT_EQ(secondRecorder.calls.size(), 1u);

    // A frame that is gone leaves the loop without a frame to ask.
    second.reset();
    // The pointer is cleared and does not go back to the first frame, though that one still lives.
    // Its table is therefore not asked below and its count stays at 1.
    EXPECT_EQ(mainView, nullptr);
    pressF5InTheLoop(edit->getHwnd());
    EXPECT_EQ(firstRecorder.calls.size(), 1u);
}

struct FolderCase {
    const wchar_t* path;
    const wchar_t* folder;
};

TEST_F(ApplicationViewTest, SavesTheFolderOfAFileInTheProgramsProfile) {
    auto frame = makeApplicationView();
    // The folder is what stands before the last backslash, without that backslash, so a file in a
    // drive's root gives just "D:". A bare file name is accepted too and stores an empty folder
    // over the previous one.
    const FolderCase cases[] = {
        {L"C:\\Data\\Archives\\Archive.old.zip", L"C:\\Data\\Archives"},
        {L"D:\\a.zip", L"D:"},
        {L"readme.zip", L""},
    };
    for (const FolderCase& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.path);
        EXPECT_TRUE(frame->saveFolderOfFile(testCase.path));
        EXPECT_EQ(storedFolder(), testCase.folder);
        // Read back through the profile as well as straight from the registry, so that saving and
        // loading must agree on the place and the form.
        wchar_t loaded[Folder::pathCapacity] = {};
        EXPECT_TRUE(frame->getProfile().loadFileFolder(loaded, Folder::pathCapacity));
        EXPECT_STREQ(loaded, testCase.folder);
    }
}

TEST_F(ApplicationViewTest, RefusesPathsWithoutAFolderToTakeAndKeepsTheStoredOne) {
    auto frame = makeApplicationView();
    // Stores a known folder first, so that a refused path that still wrote something would show at
    // the end.
    ASSERT_TRUE(frame->saveFolderOfFile(L"C:\\Kept\\a.zip"));
    // A path longer than the splitter takes would be cut, and a wrong folder stored.
    const std::wstring tooLong = L"C:\\" + std::wstring(300, L'x') + L"\\a.zip";
    // The cast gives the list one element type; a plain nullptr has a type of its own and the loop
    // would not compile. The long path has 3 + 300 + 6 = 309 characters.
    for (const wchar_t* path : {static_cast<const wchar_t*>(nullptr), L"", tooLong.c_str()}) {
        EXPECT_FALSE(frame->saveFolderOfFile(path));
    }
    EXPECT_EQ(storedFolder(), L"C:\\Kept");
}

} // namespace
} // namespace KAV::Test
