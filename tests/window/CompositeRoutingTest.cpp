// WM_COMMAND and WM_NOTIFY of a composite's menu, accelerators and children becoming named
// callbacks.
#include "tests/window/CompositeTestSupport.h"

#include <commctrl.h>

namespace KAV::Test {
namespace {

// The command and button ids all differ, so a recorded id used as tag names the item that was
// routed. commandResult is nonzero because 0 is what a message without a matching callback
// returns.
constexpr int openCommand = 101;
constexpr int exitCommand = 110;
constexpr int versionCommand = 111;
constexpr int buttonId = 12;
constexpr int commandResult = 5;

// A child with its own table from notification codes to callback names.
class TableControl : public View {
public:
    // NM_DBLCLK also has a common callback name, so its row here lets a test see which of the two
    // names wins. The NM_ and LVN_ codes are unsigned values too large for int, so brace
    // initialization would reject them without the cast; EN_CHANGE fits as it is.
    static constexpr CallbackTableRow rows[] = {
        {Key::itemDoubleClickCallback, static_cast<int>(NM_DBLCLK)},
        {Key::itemChangedCallback, static_cast<int>(LVN_ITEMCHANGED)},
        {Key::changeCallback, EN_CHANGE},
    };

    TableControl(View* parent, Args& args) : View(parent, L"", args) {}

    // The table is static, so the returned pointer does not depend on the lifetime of this
    // control; the row count goes out through the reference.
    const CallbackTableRow* getCallbackTable(int& count) override {
        count = static_cast<int>(sizeof(rows) / sizeof(rows[0]));
        return rows;
    }
};

// Each test registers listeners on the frame's callbacks, triggers a message and reads what the
// recorder caught. The messages are sent, not posted, so recorder.calls is complete when the
// triggering call returns and no message loop is needed. Children held in test locals are
// destroyed before the frame, which belongs to the fixture.
class CompositeRoutingTest : public CompositeWindowTest {
protected:
    void SetUp() override {
        CompositeWindowTest::SetUp();
        frame = makeFrame();
    }

    CallbackList& callbacks() { return frame->getCallbacks(); }
    HWND frameWindow() { return frame->getHwnd(); }

    // Packs the id into the low word and the code into the high word of wParam. With the default
    // null control the message has the form of a menu command (code 0) or an accelerator (code 1).
    LRESULT command(WORD id, WORD code, HWND control = nullptr) {
        return SendMessageW(frameWindow(), WM_COMMAND, MAKEWPARAM(id, code),
                            reinterpret_cast<LPARAM>(control));
    }

    // The header can live on the stack because SendMessageW returns only after the frame has
    // handled it. The cast to UINT restores the unsigned form of codes that the tables keep as
    // int.
    LRESULT notify(HWND from, int code) {
        NMHDR header = {};
        header.hwndFrom = from;
        header.idFrom = GetDlgCtrlID(from);
        header.code = static_cast<UINT>(code);
        return SendMessageW(frameWindow(), WM_NOTIFY, header.idFrom,
                            reinterpret_cast<LPARAM>(&header));
    }

    // The id is fixed to buttonId, so a second child in the same test needs a different one, such
    // as buttonId + 1.
    std::unique_ptr<TableControl> makeTableControl(const wchar_t* className, DWORD style = 0) {
        Args args;
        args.set(Key::className, className).set(Key::predefined, 1).set(Key::id, buttonId);
        args.set(Key::style, WS_CHILD | WS_VISIBLE | style);
        args.set(Key::x, 10).set(Key::y, 40).set(Key::width, 120).set(Key::height, 24);
        return std::make_unique<TableControl>(frame.get(), args);
    }

    std::unique_ptr<Composite> frame;
    CallbackRecorder recorder;
};

TEST_F(CompositeRoutingTest, MenuCommandCallsTheMenuCallbackOfItsItem) {
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, openCommand, L"&Open");
    AppendMenuW(menu, MF_STRING, exitCommand, L"E&xit");
    // From here the window owns the menu and destroys it along with itself, so the test does not
    // call DestroyMenu.
    SetMenu(frameWindow(), menu);
    for (int item : {openCommand, exitCommand, versionCommand}) {
        recorder.listen(callbacks(), Key::menuCallback, item, item);
    }

    // Three items have listeners, so the single call with tag 101 also shows that the other two
    // stayed silent.
    command(openCommand, 0);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].tag, openCommand);
    EXPECT_EQ(recorder.calls[0].value, 0);
    EXPECT_EQ(recorder.calls[0].message, static_cast<UINT>(WM_COMMAND));
}

TEST_F(CompositeRoutingTest, AcceleratorKeyCallsTheMenuCallbackOfItsCommand) {
    recorder.listen(callbacks(), Key::menuCallback, exitCommand, exitCommand);
    ACCEL key = {FVIRTKEY, VK_F5, exitCommand};
    HACCEL table = CreateAcceleratorTableW(&key, 1);
    MSG message = {};
    message.hwnd = frameWindow();
    message.message = WM_KEYDOWN;
    message.wParam = VK_F5;

    // TranslateAcceleratorW sends WM_COMMAND straight to the window, so the callback has already
    // run when it returns and the table can be destroyed before the checks. The 1 in the high word
    // marks an accelerator.
    EXPECT_TRUE(TranslateAcceleratorW(frameWindow(), table, &message));
    DestroyAcceleratorTable(table);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].tag, exitCommand);
    EXPECT_EQ(HIWORD(recorder.calls[0].wParam), 1);
}

struct CommandCase {
    const char* label;
    WORD id;
    WORD code;
    bool calls;
};

// Only codes 0 and 1 count as menu and accelerator when there is no control. The last row has a
// valid code but an id nobody listens to.
const CommandCase commandCases[] = {
    {"menu", openCommand, 0, true},
    {"accelerator", openCommand, 1, true},
    {"other code without control", openCommand, 2, false},
    {"other item", versionCommand, 0, false},
};

TEST_F(CompositeRoutingTest, CommandsWithoutControlCallOnlyForMenusAndAccelerators) {
    recorder.listen(callbacks(), Key::menuCallback, openCommand);
    // A command mistaken for a control's notification would look for the activate callback; this
    // listener makes such a call show up in the count.
    recorder.listen(callbacks(), Key::activateCallback, 0);
    for (const CommandCase& testCase : commandCases) {
        SCOPED_TRACE(testCase.label);
        recorder.calls.clear();
        command(testCase.id, testCase.code);
        EXPECT_EQ(recorder.calls.size(), testCase.calls ? 1u : 0u);
    }
}

TEST_F(CompositeRoutingTest, ButtonClickCallsTheActivateCallbackOfTheButton) {
    auto button = makeControl(*frame, L"Button", buttonId, BS_PUSHBUTTON);
    auto other = makeControl(*frame, L"Button", buttonId + 1, BS_PUSHBUTTON);
    recorder.listen(callbacks(), Key::activateCallback, windowSource(other->getHwnd()), 2);
    recorder.listen(callbacks(), Key::activateCallback, windowSource(button->getHwnd()), 1);
    // BN_CLICKED is 0, the same code a menu command carries, so only the control handle in lParam
    // tells the two apart. This listener would catch a click taken for a menu command.
    recorder.listen(callbacks(), Key::menuCallback, 0, 3);

    SendMessageW(button->getHwnd(), BM_CLICK, 0, 0);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].tag, 1);
    EXPECT_EQ(recorder.calls[0].lParam, reinterpret_cast<LPARAM>(button->getHwnd()));
    EXPECT_EQ(HIWORD(recorder.calls[0].wParam), BN_CLICKED);
}

TEST_F(CompositeRoutingTest, CallbackRegisteredWithTheControlIdIsFound) {
    auto button = makeControl(*frame, L"Button", buttonId, BS_PUSHBUTTON);
    // The source here is the plain id instead of the window, so the lookup has to accept either
    // form for the same button.
    recorder.listen(callbacks(), Key::activateCallback, buttonId, buttonId);

    SendMessageW(button->getHwnd(), BM_CLICK, 0, 0);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].tag, buttonId);
}

// The button is created directly through the system with no View behind it, yet its WM_COMMAND is
// still routed by window handle. Its WM_NOTIFY messages are not, as the "window without view" case
// below shows.
TEST_F(CompositeRoutingTest, ChildWithoutViewCallsTheActivateCallback) {
    HWND bare = CreateWindowW(L"Button", L"bare", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80,
                              24, frameWindow(), nullptr, instanceHandle, nullptr);
    ASSERT_NE(bare, nullptr);
    recorder.listen(callbacks(), Key::activateCallback, windowSource(bare));

    SendMessageW(bare, BM_CLICK, 0, 0);
    EXPECT_EQ(recorder.calls.size(), 1u);
    DestroyWindow(bare);
}

TEST_F(CompositeRoutingTest, ControlClassTableNamesItsCommandNotification) {
    auto edit = makeTableControl(L"Edit", ES_AUTOHSCROLL);
    recorder.listen(callbacks(), Key::activateCallback, windowSource(edit->getHwnd()), 1);
    recorder.listen(callbacks(), Key::changeCallback, windowSource(edit->getHwnd()), 2);

    // Setting the text of a single-line edit sends EN_UPDATE and then EN_CHANGE. EN_UPDATE has no
    // row in the table and falls back to the activate callback (tag 1); EN_CHANGE is named by its
    // row (tag 2) and comes last.
    SetWindowTextW(edit->getHwnd(), L"changed");
    ASSERT_FALSE(recorder.calls.empty());
    for (const CallbackCall& call : recorder.calls) {
        EXPECT_EQ(call.tag, HIWORD(call.wParam) == EN_CHANGE ? 2 : 1);
    }
    EXPECT_EQ(recorder.calls.back().tag, 2);
}

TEST_F(CompositeRoutingTest, CallbackResultBecomesTheCommandResult) {
    auto button = makeControl(*frame, L"Button", buttonId, BS_PUSHBUTTON);
    recorder.result = commandResult;
    recorder.listen(callbacks(), Key::menuCallback, openCommand);
    recorder.listen(callbacks(), Key::activateCallback, windowSource(button->getHwnd()));

    EXPECT_EQ(command(openCommand, 0), commandResult);
    EXPECT_EQ(command(buttonId, BN_CLICKED, button->getHwnd()), commandResult);
    // No listener exists for this item, so the recorder's result of 5 must not appear.
    EXPECT_EQ(command(versionCommand, 0), 0);
}

// A notification from each kind of child, and the callback it reaches (0: none).
struct NotifyCase {
    const char* label;
    // The value indexes the sources array in the test below, so both must keep the same order.
    enum Child { table, plain, bare } child;
    int code;
    std::intptr_t tag;
};

constexpr std::intptr_t doubleClickTag = 1;
constexpr std::intptr_t itemDoubleClickTag = 2;
constexpr std::intptr_t itemChangedTag = 3;
constexpr std::intptr_t activateTag = 4;
constexpr std::intptr_t rightClickTag = 5;

// A common name is tried first, then the control's own table, then the activate callback.
// NM_DBLCLK from the table child therefore gives tag 1 and not 2, while LVN_ITEMCHANGED gives 3
// with a table and 4 without.
const NotifyCase notifyCases[] = {
    {"common name before the control's own", NotifyCase::table, static_cast<int>(NM_DBLCLK),
     doubleClickTag},
    {"control's own name", NotifyCase::table, static_cast<int>(LVN_ITEMCHANGED), itemChangedTag},
    {"common name from a control without table", NotifyCase::plain, static_cast<int>(NM_RCLICK),
     rightClickTag},
    {"unknown code from a control without table", NotifyCase::plain,
     static_cast<int>(LVN_ITEMCHANGED), activateTag},
    {"window without view", NotifyCase::bare, static_cast<int>(NM_DBLCLK), 0},
};

TEST_F(CompositeRoutingTest, NotificationsReachTheCallbackTheirCodeNames) {
    auto tableChild = makeTableControl(L"Static");
    auto plainChild = makeControl(*frame, L"Static", buttonId + 1);
    HWND bare = CreateWindowW(L"Static", L"", WS_CHILD, 0, 0, 10, 10, frameWindow(), nullptr,
                              instanceHandle, nullptr);
    // Every source listens under all five names, so a notification routed to the wrong name is
    // recorded with that name's tag instead of going unnoticed.
    for (HWND source : {tableChild->getHwnd(), plainChild->getHwnd(), bare}) {
        recorder.listen(callbacks(), Key::doubleClickCallback, windowSource(source),
                        doubleClickTag);
        recorder.listen(callbacks(), Key::itemDoubleClickCallback, windowSource(source),
                        itemDoubleClickTag);
        recorder.listen(callbacks(), Key::itemChangedCallback, windowSource(source),
                        itemChangedTag);
        recorder.listen(callbacks(), Key::activateCallback, windowSource(source), activateTag);
        recorder.listen(callbacks(), Key::rightClickCallback, windowSource(source), rightClickTag);
    }
    const HWND sources[] = {tableChild->getHwnd(), plainChild->getHwnd(), bare};
    for (const NotifyCase& testCase : notifyCases) {
        SCOPED_TRACE(testCase.label);
        recorder.calls.clear();
        notify(sources[testCase.child], testCase.code);
        if (testCase.tag == 0) {
            EXPECT_TRUE(recorder.calls.empty());
        } else {
            ASSERT_EQ(recorder.calls.size(), 1u);
            EXPECT_EQ(recorder.calls[0].tag, testCase.tag);
        }
    }
    DestroyWindow(bare);
}

TEST_F(CompositeRoutingTest, CallbackResultBecomesTheNotifyResult) {
    auto child = makeControl(*frame, L"Static", buttonId);
    recorder.result = commandResult;
    recorder.listen(callbacks(), Key::clickCallback, windowSource(child->getHwnd()));

    EXPECT_EQ(notify(child->getHwnd(), static_cast<int>(NM_CLICK)), commandResult);
    EXPECT_EQ(notify(child->getHwnd(), static_cast<int>(NM_RETURN)), 0);
}

TEST_F(CompositeRoutingTest, ListViewFocusNotificationsReachTheirCallbacks) {
    auto list = makeControl(*frame, WC_LISTVIEWW, buttonId, LVS_REPORT);
    auto edit = makeControl(*frame, L"Edit", buttonId + 1);
    recorder.listen(callbacks(), Key::setFocusCallback, windowSource(list->getHwnd()), 1);
    recorder.listen(callbacks(), Key::killFocusCallback, windowSource(list->getHwnd()), 2);

    // The list view reports gaining and losing focus through WM_NOTIFY. Moving focus to the edit
    // is what triggers the second one; the edit's own focus notifications have another source and
    // are not recorded.
    SetFocus(list->getHwnd());
    SetFocus(edit->getHwnd());
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].tag, 1);
    EXPECT_EQ(recorder.calls[1].tag, 2);
    EXPECT_EQ(recorder.calls[0].message, static_cast<UINT>(WM_NOTIFY));
}

// Counts the commands that reach its own override.
class CountingComposite : public Composite {
public:
    using Composite::Composite;

    // Passing the event on to the base keeps the normal routing alive, so the test can expect both
    // one counted command and one menu callback.
    LRESULT onCommand(Event& event) override {
        ++commands;
        return Composite::onCommand(event);
    }

    int commands = 0;
};

TEST_F(CompositeRoutingTest, SubclassOverrideOfAHandlerIsWhatRuns) {
    Args args;
    args.set(Key::style, WS_OVERLAPPEDWINDOW);
    CountingComposite counting(nullptr, L"counting", args);
    recorder.listen(counting.getCallbacks(), Key::menuCallback, openCommand);

    SendMessageW(counting.getHwnd(), WM_COMMAND, MAKEWPARAM(openCommand, 0), 0);
    EXPECT_EQ(counting.commands, 1);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

} // namespace
} // namespace KAV::Test
