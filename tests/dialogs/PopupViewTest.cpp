// Popups of the dialog class: hidden until popped up, centred, hidden again by their close box,
// and calling back children that have no view of their own.
#include "dialogs/PopupView.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <memory>

namespace KAV::Test {
namespace {

// Drives a bare PopupView through real windows and messages. SetUp makes only the owner; each test
// then calls build with its own arguments, except the last one, which needs the creation to fail.
// Children are made directly with CreateWindowExW, so the tests name them to the popup by handle.
// A CallbackRecorder listens for a callback name on such a handle, and the numbers it collects
// show which callbacks ran and in what order.
constexpr DWORD popupBits = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Both child ids stay clear of IDOK (1) and IDCANCEL (2), which dialog keyboard handling uses for
// Enter and Escape.
constexpr int buttonId = 11;
constexpr int labelId = 12;

HWND makeChild(PopupView& popup, const wchar_t* className, int id, DWORD style) {
    // The id also sets the vertical position, 110 for 11 and 120 for 12, and travels in the menu
    // parameter, where Windows takes a child window's id.
    return CreateWindowExW(0, className, L"child", WS_CHILD | WS_VISIBLE | style, 10, 10 * id, 80,
                           24, popup.getHwnd(), reinterpret_cast<HMENU>(id), instanceHandle,
                           nullptr);
}

// Counts the messages a test sends to the popup.
class MessageCounter : public Object {
public:
    LRESULT count(Event&) {
        ++seen;
        return 0;
    }
    int seen = 0;
};

class PopupViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner = makeOwner();
    }

    void build(const Pairs& pairs = {}) {
        Args args;
        fill(args, pairs);
        ASSERT_TRUE(popup.create(owner.get(), L"Popup", args));
    }

    std::unique_ptr<View> owner;
    PopupView popup;
};

TEST_F(PopupViewTest, CreateMakesAHiddenDialogOwnedByTheParent) {
    build({{Key::style, WS_THICKFRAME}, {Key::focusId, 7}});
    HWND window = popup.getHwnd();
    // The class name Windows itself gives to dialog boxes.
    EXPECT_EQ(className(window), L"#32770");
    EXPECT_EQ(windowText(window), L"Popup");
    EXPECT_FALSE(IsWindowVisible(window));
    // The requested style has to be added to the popup bits, not put in their place.
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (popupBits | WS_THICKFRAME),
              static_cast<LONG>(popupBits | WS_THICKFRAME));
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner->getHwnd());
    EXPECT_EQ(GetWindowLongPtrW(window, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(popupDialogProc));
    EXPECT_EQ(popup.getFocusId(), 7);

    MessageCounter counter;
    popup.getHandlers().add(WM_USER, &counter, eventHandler(&MessageCounter::count));
    SendMessageW(window, WM_USER, 0, 0);
    EXPECT_EQ(counter.seen, 1);
    Args again;
    // A popup that already has its window refuses a second creation.
    EXPECT_FALSE(popup.create(owner.get(), L"again", again));
}

TEST_F(PopupViewTest, PopupCentresAndShowsEveryTime) {
    build({{Key::width, 520}, {Key::height, 340}});
    callBack(popup, &PopupView::popup);
    EXPECT_TRUE(IsWindowVisible(popup.getHwnd()));
    EXPECT_EQ(geometryOf(popup), centredOnScreen(520, 340));

    callBack(popup, &PopupView::popdown);
    EXPECT_FALSE(IsWindowVisible(popup.getHwnd()));
    // The new size must survive: the next popup centres 300 x 200, the window's present size, not
    // the 520 x 340 it was created with.
    MoveWindow(popup.getHwnd(), 3, 5, 300, 200, TRUE);
    callBack(popup, &PopupView::popup);
    EXPECT_TRUE(IsWindowVisible(popup.getHwnd()));
    EXPECT_EQ(geometryOf(popup), centredOnScreen(300, 200));
}

TEST_F(PopupViewTest, TheCloseBoxOnlyHides) {
    build({{Key::width, 300}, {Key::height, 200}});
    callBack(popup, &PopupView::popup);
    // What a click on the close box sends.
    PostMessageW(popup.getHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    pumpMessages();
    EXPECT_TRUE(IsWindow(popup.getHwnd()));
    EXPECT_FALSE(IsWindowVisible(popup.getHwnd()));
    EXPECT_TRUE(IsWindowEnabled(owner->getHwnd()));
    callBack(popup, &PopupView::popup);
    EXPECT_TRUE(IsWindowVisible(popup.getHwnd()));
}

TEST_F(PopupViewTest, ChildrenWithoutViewsAreCalledBackByTheirClass) {
    build({{Key::width, 300}, {Key::height, 200}});
    HWND button = makeChild(popup, L"Button", buttonId, BS_PUSHBUTTON | WS_TABSTOP);
    HWND label = makeChild(popup, L"Static", labelId, SS_NOTIFY);
    CallbackRecorder recorder;
    recorder.listen(popup, Key::activateCallback, button, 1);
    recorder.listen(popup, Key::activateCallback, label, 2);
    callBack(popup, &PopupView::popup);

    // BM_CLICK is sent and so finishes at once, while the label's mouse messages wait for
    // pumpMessages; that fixes the order 1, 2. The label has SS_NOTIFY because a static control
    // reports clicks only with that style.
    SendMessageW(button, BM_CLICK, 0, 0);
    PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    pumpMessages();
    EXPECT_EQ(recorder.calls, (std::vector<std::intptr_t>{1, 2}));
}

// A child of one of the classes the popup knows, what a person does to it, and the callback name
// that its class gives the notification that follows.
struct NamedChildCase {
    const wchar_t* className;
    DWORD style;
    void (*use)(HWND child);
    ArgKey name;
};

void typeLetter(HWND edit) {
    type(edit, L"k");
}

void clickFirstItem(HWND list) {
    // The item is sent, so it is in place before the posted click is handled; in an empty list the
    // click would select nothing and no selection change would follow.
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"first"));
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

void typeIntoCombo(HWND combo) {
    // In a CBS_DROPDOWN combo box the typing goes to the edit control, which is its child window.
    typeLetter(GetWindow(combo, GW_CHILD));
}

const NamedChildCase namedChildCases[] = {
    {L"Edit", ES_AUTOHSCROLL, typeLetter, Key::changeCallback},
    {L"ListBox", LBS_NOTIFY, clickFirstItem, Key::selChangeCallback},
    {L"ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL, typeIntoCombo, Key::editChangeCallback},
};

TEST_F(PopupViewTest, ChildrenOfTheControlClassesAreNamedByTheirTables) {
    build({{Key::width, 300}, {Key::height, 200}});
    callBack(popup, &PopupView::popup);
    for (const NamedChildCase& testCase : namedChildCases) {
        SCOPED_TRACE(testing::Message() << testCase.className);
        HWND child = makeChild(popup, testCase.className, labelId, testCase.style);
        CallbackRecorder recorder;
        // Listens for the general name too, so a 2 among the calls would show that the popup used
        // it for this class.
        recorder.listen(popup, Key::activateCallback, child, 2);
        recorder.listen(popup, testCase.name, child, 1);
        testCase.use(child);
        pumpMessages();
        EXPECT_EQ(recorder.calls, (std::vector<std::intptr_t>{1}));
        // The cases share one id and position, so each child goes before the next is made.
        DestroyWindow(child);
    }
}

// Esc is the dialog manager's Cancel command: a popup without a Cancel button of its own hides.
TEST_F(PopupViewTest, EnterCallsTheFocusedButtonAndEscapeHidesThePopup) {
    build({{Key::width, 300}, {Key::height, 200}});
    HWND button = makeChild(popup, L"Button", buttonId, BS_PUSHBUTTON | WS_TABSTOP);
    CallbackRecorder recorder;
    recorder.listen(popup, Key::activateCallback, button, 1);
    callBack(popup, &PopupView::popup);
    SetFocus(button);

    PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
    pumpMessages();
    EXPECT_EQ(recorder.calls, (std::vector<std::intptr_t>{1}));
    EXPECT_TRUE(IsWindowVisible(popup.getHwnd()));
    PostMessageW(button, WM_KEYDOWN, VK_ESCAPE, 0);
    pumpMessages();
    EXPECT_EQ(recorder.calls, (std::vector<std::intptr_t>{1}));
    EXPECT_FALSE(IsWindowVisible(popup.getHwnd()));
}

TEST_F(PopupViewTest, AFailedCreationIsReportedAndAnswersFalse) {
    // With its window gone, the owner has no valid handle to offer, and the creation fails.
    DestroyWindow(owner->getHwnd());
    // The owner's quit message would end the box before anyone saw it.
    drainMessages();
    // Has to exist before create is called, because the error box is modal and create would wait
    // in it.
    MessageBoxCloser closer;
    Args args;
    EXPECT_FALSE(popup.create(owner.get(), L"Popup", args));
    ASSERT_EQ(closer.boxes().size(), 1u);
    EXPECT_EQ(closer.boxes()[0].caption, L"#32770");
    EXPECT_EQ(closer.boxes()[0].text, L"KAV++: Failed to CreateWindow");
}

} // namespace
} // namespace KAV::Test
