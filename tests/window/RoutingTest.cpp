/*
 * Follows a message through a view: to a registered handler, to default processing, or on to a
 * callback. Handlers are found by message number, and callbacks by a name together with a source,
 * which is a window handle or a numeric id. The recorder classes note what reaches them and answer
 * with values worked out from their registration, so a case can tell from the answer which entry
 * ran. The last cases cover how a notification code is turned into the callback name through a
 * view's table.
 */
#include "tests/window/WindowTestSupport.h"
#include "window/View.h"

#include <commctrl.h>

namespace KAV::Test {
namespace {

constexpr UINT testMessage = WM_APP + 1;
// NM_CLICK is an unsigned constant for a negative number; as an int it is -2, the form in which
// the callback table holds codes.
constexpr int clickCode = static_cast<int>(NM_CLICK);

struct Call {
    int handler;
    std::intptr_t data;
};

// Two handlers that note what they were given and answer differently.
class HandlerRecorder : public Object {
public:
    LRESULT first(Event& event) { return note(1, event); }
    LRESULT second(Event& event) { return note(2, event); }
    std::vector<Call> calls;

private:
    // Answers 11 for the first handler and 22 for the second, so the result of SendMessageW alone
    // shows which one ran.
    LRESULT note(int handler, Event& event) {
        calls.push_back({handler, event.data});
        return handler * 11;
    }
};

// Notes every message that reaches the default processing.
class DefaultRecorder : public View {
public:
    // Records the message and then passes it on, so the window still behaves normally.
    LRESULT defaultProc(Event& event) override {
        messages.push_back(event.message);
        return View::defaultProc(event);
    }
    std::vector<UINT> messages;
};

// Returns the caller's own args, so the call can stand inside a constructor's argument list while
// the object stays alive in the caller.
Args& popupArgs(Args& args) {
    return args.set(Key::style, WS_POPUP);
}

// Both handlers are registered for one message. The answer is 22 and a single call is recorded, so
// the newer entry hides the older one instead of running before it.
TEST(HandlerRoutingTest, HandlerAddedLastRunsAloneAndAnswersTheMessage) {
    Args args;
    View view(nullptr, L"", popupArgs(args));
    HandlerRecorder recorder;
    view.getHandlers().add(testMessage, &recorder, eventHandler(&HandlerRecorder::first), 1);
    view.getHandlers().add(testMessage, &recorder, eventHandler(&HandlerRecorder::second), 2);
    EXPECT_EQ(SendMessageW(view.getHwnd(), testMessage, 0, 0), 22);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].handler, 2);
    EXPECT_EQ(recorder.calls[0].data, 2);
}

// The event carries 0x10000 plus the registered number, and the extra bit is ignored in the
// search. It goes straight to dispatch, which also puts the entry's data word, 5, into the event.
TEST(HandlerRoutingTest, MessageNumbersCompareByTheirLow16Bits) {
    Args args;
    View view(nullptr, L"", popupArgs(args));
    HandlerRecorder recorder;
    view.getHandlers().add(testMessage, &recorder, eventHandler(&HandlerRecorder::first), 5);
    Event event(0x10000 | testMessage, 0, 0);
    EXPECT_EQ(view.dispatch(event), 11);
    EXPECT_EQ(event.data, 5);
}

// The view is built first and created afterwards, so the overridden defaultProc is already in
// place when the creation messages arrive.
TEST(HandlerRoutingTest, UnhandledMessagesReachDefaultProcButCreationMessagesDoNot) {
    DefaultRecorder view;
    Args args;
    ASSERT_TRUE(view.create(nullptr, L"", popupArgs(args)));
    for (UINT creation : {WM_NCCREATE, WM_CREATE}) {
        EXPECT_EQ(std::count(view.messages.begin(), view.messages.end(), creation), 0);
    }
    SendMessageW(view.getHwnd(), testMessage, 0, 0);
    EXPECT_EQ(view.messages.back(), testMessage);
}

// The window is made directly from the class "View" with no view object behind it, so lookup finds
// nothing. That its text can be set and read back shows that default processing still handles its
// messages.
TEST(HandlerRoutingTest, WindowsWithoutAViewGetDefaultProcessing) {
    Args args;
    View first(nullptr, L"", popupArgs(args));
    HWND window = CreateWindowExW(0, L"View", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  instanceHandle, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(View::lookup(window), nullptr);
    SetWindowTextW(window, L"plain");
    EXPECT_EQ(windowText(window), L"plain");
    DestroyWindow(window);
}

// A callback receiver that answers its entry's data times ten.
class CallbackRecorder : public Object {
public:
    // Keeps the event's address too, so a case can check that the callback received the caller's
    // event itself.
    void onCallback(Action& action) {
        calls.push_back(action.data);
        values.push_back(action.value);
        events.push_back(action.event);
        action.result = action.data * 10;
    }
    std::vector<std::intptr_t> calls;
    std::vector<int> values;
    std::vector<Event*> events;
};

// A calledData of 0 means that no entry may run; the entries therefore carry data from 1 up.
struct MenuCase {
    const char* label;
    ArgKey name;
    CallbackSource source;
    std::intptr_t calledData;
};

// Name and source must both match. Three entries share one name, so finding 101 and 111 covers
// both ends of the list, and 101 under another name must find nothing.
TEST(CallbackRoutingTest, CallRunsTheEntryOfTheNameAndSource) {
    const MenuCase cases[] = {
        {"first id", Key::menuCallback, 101, 1},
        {"last id", Key::menuCallback, 111, 3},
        {"other name", Key::activateCallback, 101, 0},
        {"unknown id", Key::menuCallback, 5, 0},
    };
    for (const MenuCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        CallbackRecorder recorder;
        CallbackList list;
        const CallbackHandler handler = callbackHandler(&CallbackRecorder::onCallback);
        list.add(Key::menuCallback, 101, &recorder, handler, 1);
        list.add(Key::menuCallback, 110, &recorder, handler, 2);
        list.add(Key::menuCallback, 111, &recorder, handler, 3);
        Event event(WM_COMMAND, 0, 0);
        // A start value that no callback gives: their answers are 10, 20 and 30. If it is still 77
        // after the call, the event was left alone.
        event.result = 77;
        const bool called = list.call(testCase.name, testCase.source, 4, event);
        EXPECT_EQ(called, testCase.calledData != 0);
        if (testCase.calledData != 0) {
            EXPECT_EQ(recorder.calls, std::vector<std::intptr_t>{testCase.calledData});
            EXPECT_EQ(recorder.values, std::vector<int>{4});
            EXPECT_EQ(recorder.events, std::vector<Event*>{&event});
            EXPECT_EQ(event.result, testCase.calledData * 10);
        } else {
            EXPECT_TRUE(recorder.calls.empty());
            EXPECT_EQ(event.result, 77);
        }
    }
}

// Stands for a source in the case tables, because the window handles do not exist until SetUp has
// made the children; source() turns it into the real value.
enum class Source { childWithId12, id12, zero, menuId5, childWithId0 };

// Entries are listed in the order they are registered, each with its data word. A calledData of 0
// means that none may run.
struct SourceCase {
    const char* label;
    std::vector<std::pair<Source, std::intptr_t>> entries;
    Source called;
    std::intptr_t calledData;
};

// Gives the cases a parent with two child windows, one with id 12 and one with id 0, so that a
// source can be a handle whose id is known.
class SourceMatchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Args args;
        ASSERT_TRUE(parent.create(nullptr, L"", popupArgs(args)));
        childWithId12 = makeChild(12);
        childWithId0 = makeChild(0);
    }

    std::unique_ptr<View> makeChild(int id) {
        Args args;
        args.set(Key::style, WS_CHILD).set(Key::id, id);
        return std::make_unique<View>(&parent, L"", args);
    }

    CallbackSource source(Source kind) const {
        switch (kind) {
        case Source::childWithId12:
            return windowSource(childWithId12->getHwnd());
        case Source::id12:
            return 12;
        case Source::menuId5:
            return 5;
        case Source::childWithId0:
            return windowSource(childWithId0->getHwnd());
        case Source::zero:
            break;
        }
        return 0;
    }

    View parent;
    std::unique_ptr<View> childWithId12;
    std::unique_ptr<View> childWithId0;
};

// A window source matches an entry holding its handle or its control id. An entry with source 0
// matches a plain id such as 5 and a window whose id is 0, but not the window with id 12. The
// match does not work backwards: the plain id 12 does not find an entry registered by handle.
TEST_F(SourceMatchTest, EntriesNameTheirSourceByHandleOrById) {
    const SourceCase cases[] = {
        {"control id", {{Source::id12, 1}}, Source::childWithId12, 1},
        {"handle", {{Source::childWithId12, 2}}, Source::childWithId12, 2},
        {"zero matches a menu id", {{Source::zero, 3}}, Source::menuId5, 3},
        {"zero matches a window with id 0", {{Source::zero, 3}}, Source::childWithId0, 3},
        {"zero misses a window with an id", {{Source::zero, 3}}, Source::childWithId12, 0},
        {"newest entry first",
         {{Source::id12, 1}, {Source::childWithId12, 2}},
         Source::childWithId12,
         2},
        {"an id does not find a handle entry", {{Source::childWithId12, 2}}, Source::id12, 0},
    };
    for (const SourceCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        CallbackRecorder recorder;
        CallbackList list;
        // The order of registration matters here: in the "newest entry first" case both entries
        // fit the child, and the one with data 2 runs because it was added last.
        for (const auto& [kind, data] : testCase.entries) {
            list.add(Key::activateCallback, source(kind), &recorder,
                     callbackHandler(&CallbackRecorder::onCallback), data);
        }
        Event event(WM_COMMAND, 0, 0);
        list.call(Key::activateCallback, source(testCase.called), 0, event);
        const std::vector<std::intptr_t> expected =
            testCase.calledData != 0 ? std::vector<std::intptr_t>{testCase.calledData}
                                     : std::vector<std::intptr_t>{};
        EXPECT_EQ(recorder.calls, expected);
    }
}

// addCallback on a child puts the entry into the parent's list under the child's window handle, so
// the child's own list finds nothing. A top-level view has no parent to register with, and its own
// list does not get the entry either.
TEST_F(SourceMatchTest, AddCallbackRegistersWithTheParentOnly) {
    CallbackRecorder recorder;
    const CallbackHandler handler = callbackHandler(&CallbackRecorder::onCallback);
    childWithId12->addCallback(Key::activateCallback, &recorder, handler, 4);
    Event event(WM_COMMAND, 0, 0);
    EXPECT_FALSE(childWithId12->getCallbacks().call(
        Key::activateCallback, windowSource(childWithId12->getHwnd()), 0, event));
    EXPECT_TRUE(parent.getCallbacks().call(Key::activateCallback,
                                           windowSource(childWithId12->getHwnd()), 0, event));
    EXPECT_EQ(recorder.calls, std::vector<std::intptr_t>{4});

    parent.addCallback(Key::activateCallback, &recorder, handler, 5);
    EXPECT_FALSE(parent.getCallbacks().call(Key::activateCallback, windowSource(parent.getHwnd()),
                                            0, event));
}

const CallbackTableRow tableRows[] = {
    {Key::selChangeCallback, 1},
    {Key::clickCallback, clickCode},
};

// A control-like view with a callback table.
class TableView : public View {
public:
    // `count` must equal the number of rows in tableRows, so a row added there needs this number
    // changed as well.
    const CallbackTableRow* getCallbackTable(int& count) override {
        count = 2;
        return tableRows;
    }
};

struct NameCase {
    const char* label;
    bool withTable;
    UINT message;
    int code;
    ArgKey expected;
};

// A view with a table gets the name from the row whose code equals the notification code; without
// a table or a fitting row the answer is activateCallback. WM_COMMAND carries the code in the high
// word of wParam, WM_NOTIFY in the header that lParam points to.
TEST(CallbackNameTest, TableRowOfTheNotificationCodeElseActivate) {
    const NameCase cases[] = {
        {"no table, command", false, WM_COMMAND, 1, Key::activateCallback},
        {"no table, notify", false, WM_NOTIFY, clickCode, Key::activateCallback},
        {"command code", true, WM_COMMAND, 1, Key::selChangeCallback},
        {"notify code", true, WM_NOTIFY, clickCode, Key::clickCallback},
        {"command high word is unsigned", true, WM_COMMAND, clickCode, Key::activateCallback},
        {"code without row", true, WM_NOTIFY, 7, Key::activateCallback},
    };
    for (const NameCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        View plain;
        TableView table;
        View& view = testCase.withTable ? table : plain;
        // The cast stores -2 as the unsigned code that a real header holds; the lookup has to read
        // it back as signed to find the click row.
        NMHDR header = {nullptr, 0, static_cast<UINT>(testCase.code)};
        Event event = testCase.message == WM_NOTIFY
                          ? Event(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header))
                          : Event(WM_COMMAND, MAKEWPARAM(0, testCase.code), 0);
        EXPECT_EQ(view.findCallbackName(event), testCase.expected);
    }
    TableView table;
    // A notification whose lParam is 0 has no header to read a code from, and the name falls back
    // to activateCallback.
    Event empty(WM_NOTIFY, 0, 0);
    EXPECT_EQ(table.findCallbackName(empty), Key::activateCallback);
}

} // namespace
} // namespace KAV::Test
