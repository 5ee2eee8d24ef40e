/*
 * Tests program start-up, window class registration and the message loop against real windows.
 * Registration tests ask Windows what a class looks like after registerWindowClass has run. Loop
 * tests post messages before calling run(), so the loop finds its work and its end already queued.
 * Much of the state is global: registered classes outlive the test that made them, which is why
 * new classes get names of their own, and mainView and previousInstanceHandle are set back to null
 * after use.
 */
#include "window/Application.h"
#include "tests/window/WindowTestSupport.h"
#include "window/View.h"
#include "window/WindowProcedure.h"

#include <vfw.h>

#include <cctype>
#include <functional>

namespace KAV::Test {
namespace {

// A class background may be a system colour number plus one in place of a brush handle, so these
// values can be compared directly and need no freeing.
const HBRUSH windowBrush = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
const HBRUSH faceBrush = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);

// The structure is zeroed first, so when the class is missing the caller compares against zeros
// and the failure is reported here as well.
WNDCLASSW classInfo(const wchar_t* name) {
    WNDCLASSW windowClass = {};
    EXPECT_TRUE(GetClassInfoW(instanceHandle, name, &windowClass)) << "no class";
    return windowClass;
}

// Cuts at the last backslash, so "C:\a\b.dll" gives "C:\a". A path without one comes back whole.
std::wstring directoryOf(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\'));
}

// A null module stands for the program itself.
std::wstring moduleFileName(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

std::wstring systemDirectory() {
    wchar_t path[MAX_PATH] = {};
    GetSystemDirectoryW(path, MAX_PATH);
    return path;
}

// Ignores case, as Windows paths do.
bool sameText(const std::wstring& a, const std::wstring& b) {
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// A library loaded by its bare name would be looked for beside the program first. A copy lies
// there on purpose, and without it the test would prove nothing, hence the check that it exists.
// The loaded module must come from the system folder and must lack the planted copy's export.
TEST(StartUpTest, RichEditComesFromTheSystemFolderNotFromBesideTheProgram) {
    const std::wstring planted = directoryOf(moduleFileName(nullptr)) + L"\\RICHED32.DLL";
    ASSERT_NE(GetFileAttributesW(planted.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the planted copy must lie beside the test program";
    ASSERT_NE(richEditModule, nullptr);
    EXPECT_TRUE(sameText(directoryOf(moduleFileName(richEditModule)), systemDirectory()));
    EXPECT_EQ(GetProcAddress(richEditModule, "plantedRichEditMarker"), nullptr);
}

TEST(StartUpTest, StartsWindowsSocketsAndRegistersTheMciWindowClass) {
    EXPECT_EQ(instanceHandle, GetModuleHandleW(nullptr));
    WNDCLASSW windowClass = {};
    EXPECT_TRUE(GetClassInfoW(instanceHandle, MCIWND_WINDOW_CLASS, &windowClass));
    // Socket calls answer WSANOTINITIALISED until start-up has run WSAStartup.
    char host[256] = {};
    EXPECT_EQ(gethostname(host, sizeof host), 0) << WSAGetLastError();
}

TEST(StartUpTest, ApplicationCreatedTheRegistry) {
    ASSERT_NE(viewRegistry, nullptr);
    EXPECT_EQ(viewRegistry->getSize(), viewRegistryBuckets);
    EXPECT_STREQ(applicationName, L"KavWindowTests");
}

// A result above 1 means that the class was newly registered; the tests below get 1 for a class
// that already exists and 0 for one that is refused.
TEST(ClassRegistrationTest, NewClassGetsTheLibraryDefaults) {
    Args args;
    args.set(Key::className, L"KavDefaults");
    EXPECT_GT(registerWindowClass(args), 1);
    const WNDCLASSW windowClass = classInfo(L"KavDefaults");
    EXPECT_EQ(windowClass.style, defaultClassStyle);
    // CS_VREDRAW, CS_HREDRAW and CS_DBLCLKS: 1 + 2 + 8 = 11.
    EXPECT_EQ(windowClass.style, 0x000Bu);
    EXPECT_EQ(windowClass.lpfnWndProc, &windowProcedure);
    EXPECT_EQ(windowClass.cbClsExtra, 0);
    EXPECT_EQ(windowClass.cbWndExtra, 0);
    EXPECT_EQ(windowClass.hIcon, LoadIconW(nullptr, IDI_APPLICATION));
    EXPECT_EQ(windowClass.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(windowClass.hbrBackground, windowBrush);
    EXPECT_EQ(windowClass.lpszMenuName, nullptr);
}

// An argument to pass and the way to read the matching field back from the registered class. Both
// sides are ArgValue, so numbers, handles and procedures can share one table.
struct FieldCase {
    const char* label;
    ArgKey key;
    ArgValue value;
    std::function<ArgValue(const WNDCLASSW&)> field;
};

ArgValue word(const void* pointer) {
    return reinterpret_cast<ArgValue>(pointer);
}

// The first case passes a style of zero: a key that is present counts even when its value is zero,
// and the default style must not take its place.
const FieldCase fieldCases[] = {
    {"present zero style", Key::classStyle, 0, [](auto& c) { return ArgValue(c.style); }},
    {"style", Key::classStyle, CS_HREDRAW, [](auto& c) { return ArgValue(c.style); }},
    {"class extra", Key::clsExtra, 8, [](auto& c) { return ArgValue(c.cbClsExtra); }},
    {"window extra", Key::wndExtra, 12, [](auto& c) { return ArgValue(c.cbWndExtra); }},
    {"procedure", Key::wndProc, word(reinterpret_cast<void*>(&DefWindowProcW)),
     [](auto& c) { return word(reinterpret_cast<void*>(c.lpfnWndProc)); }},
    {"background", Key::background, word(faceBrush), [](auto& c) { return word(c.hbrBackground); }},
    {"icon", Key::icon, word(LoadIconW(nullptr, IDI_WARNING)),
     [](auto& c) { return word(c.hIcon); }},
    {"cursor", Key::cursor, word(LoadCursorW(nullptr, IDC_CROSS)),
     [](auto& c) { return word(c.hCursor); }},
};

TEST(ClassRegistrationTest, PresentKeysReplaceTheirFields) {
    int index = 0;
    for (const FieldCase& testCase : fieldCases) {
        SCOPED_TRACE(testCase.label);
        // A class that exists is reused unchanged, so each case needs a new name for its argument
        // to have any effect.
        const std::wstring name = L"KavField" + std::to_wstring(index++);
        Args args;
        args.set(Key::className, name.c_str()).set(testCase.key, testCase.value);
        EXPECT_GT(registerWindowClass(args), 1);
        EXPECT_EQ(testCase.field(classInfo(name.c_str())), testCase.value);
    }
}

// Answers each message with the number of calls so far, so the result of SendMessageW also shows
// that the handler ran.
class CountingReceiver : public Object {
public:
    LRESULT onMessage(Event&) { return ++calls; }
    int calls = 0;
};

TEST(ClassRegistrationTest, RegisteredClassIsReusedUnchanged) {
    Args first;
    first.set(Key::className, L"KavReused").set(Key::style, WS_POPUP);
    View firstView(nullptr, L"", first);
    Args second;
    second.set(Key::className, L"KavReused").set(Key::style, WS_POPUP);
    // Asks for another procedure and background under the same name, which would show in the class
    // if it were registered again.
    second.set(Key::wndProc, reinterpret_cast<void*>(&DefWindowProcW));
    second.set(Key::background, faceBrush);
    EXPECT_EQ(registerWindowClass(second), 1);
    View secondView(nullptr, L"", second);

    const WNDCLASSW windowClass = classInfo(L"KavReused");
    EXPECT_EQ(windowClass.lpfnWndProc, &windowProcedure);
    EXPECT_EQ(windowClass.hbrBackground, windowBrush);
    CountingReceiver receiver;
    secondView.getHandlers().add(WM_APP, &receiver, eventHandler(&CountingReceiver::onMessage));
    // The answer 1 comes from the receiver. DefWindowProcW would not have reached it, so the
    // second window still uses the library's procedure.
    EXPECT_EQ(SendMessageW(secondView.getHwnd(), WM_APP, 0, 0), 1);
}

// Makes the program believe that an earlier instance is running. The handle must go back to null
// afterwards, or later tests could not register new classes.
class PreviousInstanceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        previousInstanceHandle = instanceHandle;
    }
    void TearDown() override {
        previousInstanceHandle = nullptr;
        WindowTest::TearDown();
    }
};

TEST_F(PreviousInstanceTest, NewClassesAreRefusedAndTheirWindowsFail) {
    Args args;
    args.set(Key::className, L"KavRefused").set(Key::style, WS_POPUP);
    EXPECT_EQ(registerWindowClass(args), 0);
    WNDCLASSW windowClass;
    EXPECT_FALSE(GetClassInfoW(instanceHandle, L"KavRefused", &windowClass));

    // Must be there before create(), because the failure is reported in a modal box that would
    // otherwise hold up the test.
    MessageBoxCloser closer;
    View view;
    EXPECT_FALSE(view.create(nullptr, L"", args));
    EXPECT_EQ(view.getHwnd(), nullptr);
    ASSERT_EQ(closer.boxes().size(), 1u);
    EXPECT_EQ(closer.boxes()[0].caption, L"KavRefused");
    EXPECT_EQ(closer.boxes()[0].text, L"KAV++: Failed to CreateWindow");
}

// While an earlier instance is set, a class that is not registered yet gives 0. The result 1 shows
// that an existing class is found before that rule applies, and a predefined class such as Button
// needs no registration.
TEST_F(PreviousInstanceTest, PredefinedAndExistingClassesStillWork) {
    Args existing;
    existing.set(Key::className, L"KavDefaults");
    registerWindowClass(existing);
    EXPECT_EQ(registerWindowClass(existing), 1);

    Args button;
    button.set(Key::className, L"Button").set(Key::predefined, 1).set(Key::style, WS_POPUP);
    View view(nullptr, L"OK", button);
    EXPECT_EQ(className(view.getHwnd()), L"Button");
}

class MessageLoopTest : public WindowTest {};

TEST_F(MessageLoopTest, PostedQuitCodeIsTheResult) {
    // The quit request waits in the thread's queue, so run() finds it at once and returns its
    // code.
    PostQuitMessage(3);
    EXPECT_EQ(application().run(), 3);
}

TEST_F(MessageLoopTest, DestroyedTopLevelWindowEndsTheLoopWithZero) {
    Args args;
    args.set(Key::style, WS_POPUP);
    View view(nullptr, L"", args);
    LoopWatchdog watchdog;
    // Posted and not sent, so the window is closed from within the loop and its destruction is
    // what ends run().
    PostMessageW(view.getHwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(application().run(), 0);
    EXPECT_FALSE(IsWindow(view.getHwnd()));
}

// Answers the loop's accelerator question as told and counts the Enter key-downs offered.
class AcceleratorRecorder : public AcceleratorTranslator {
public:
    explicit AcceleratorRecorder(int answer) : answer(answer) {}
    // Gives the same answer for every message but counts only Enter. A nonzero answer tells the
    // loop that the key is used up, so the window does not get it.
    int translateAccelerator(MSG* message) override {
        if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
            ++enterKeys;
        }
        return answer;
    }
    int answer;
    int enterKeys = 0;
};

// One message as the edit control received it, compared by all its parameters.
struct Delivery {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Delivery& other) const {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

std::ostream& operator<<(std::ostream& out, const Delivery& delivery) {
    return out << delivery.message << "(" << delivery.wParam << ", " << delivery.lParam << ")";
}

// A window procedure gets no pointer to the test, so the record and the original procedure are
// kept at namespace scope. The fixture empties the record after each case.
std::vector<Delivery> editDeliveries;
WNDPROC editProcedure = nullptr;

// Subclass procedure of the edit control under test: records Enter key-downs and commands.
LRESULT CALLBACK recordEnter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_KEYDOWN && wParam == VK_RETURN) || message == WM_COMMAND) {
        // Recorded before the original procedure runs, so the list keeps the order of arrival.
        editDeliveries.push_back({message, wParam, lParam});
    }
    return CallWindowProcW(editProcedure, window, message, wParam, lParam);
}

// A parent window's styles, the accelerator's answer, and what Enter must then cause. Each true in
// keyDowns stands for one key-down that reaches the edit control, and entries left out are false.
// The last field counts how often the accelerator is offered the key.
struct EnterCase {
    const char* label;
    DWORD parentStyle;
    DWORD parentExStyle;
    int acceleratorAnswer;
    bool keyDowns[3];
    bool command;
    int acceleratorCalls;
};

// Makes failure messages show the label instead of the bytes of the structure.
void PrintTo(const EnterCase& testCase, std::ostream* out) {
    *out << testCase.label;
}

constexpr DWORD popup = WS_POPUP | WS_VISIBLE;
constexpr DWORD frame = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

class EnterKeyTest : public WindowTest, public ::testing::WithParamInterface<EnterCase> {
protected:
    void TearDown() override {
        // The recorder is a local of the test body, so mainView must not keep pointing at it.
        mainView = nullptr;
        editDeliveries.clear();
        WindowTest::TearDown();
    }
};

// Posts a single Enter to an edit control and compares everything it receives with the case. Popup
// and control parents keep the key from the accelerator. A plain frame offers it there first, and
// the edit control gets it only when the answer is 0.
TEST_P(EnterKeyTest, ReachesTheFocusedEditAsTheParentDecides) {
    const EnterCase& testCase = GetParam();
    Args parentArgs;
    parentArgs.set(Key::className, L"KavEnterParent").set(Key::style, testCase.parentStyle);
    parentArgs.set(Key::exStyle, testCase.parentExStyle);
    parentArgs.set(Key::width, 300).set(Key::height, 200);
    // Declared before the edit view, so the child is destructed first.
    View parent(nullptr, L"", parentArgs);
    Args editArgs;
    editArgs.set(Key::className, L"Edit").set(Key::predefined, 1);
    editArgs.set(Key::style, WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN);
    editArgs.set(Key::width, 100).set(Key::height, 50);
    View edit(&parent, L"", editArgs);
    HWND editWindow = edit.getHwnd();
    // SetWindowLongPtrW returns the procedure it replaces, which recordEnter needs for passing
    // messages on.
    editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordEnter)));
    SetForegroundWindow(parent.getHwnd());
    SetFocus(editWindow);
    AcceleratorRecorder accelerator(testCase.acceleratorAnswer);
    mainView = &accelerator;

    PostMessageW(editWindow, WM_KEYDOWN, VK_RETURN, 0);
    // WM_QUIT is delivered only once the posted messages are used up, so the key-down and anything
    // posted while handling it still come first.
    PostQuitMessage(0);
    EXPECT_EQ(application().run(), 0);

    std::vector<Delivery> expected;
    const Delivery keyDown{WM_KEYDOWN, VK_RETURN, 0};
    for (bool delivered : testCase.keyDowns) {
        if (delivered) {
            expected.push_back(keyDown);
        }
    }
    // The command is expected behind all key-downs, with the edit control's own handle as its
    // lParam.
    if (testCase.command) {
        expected.push_back({WM_COMMAND, 13, reinterpret_cast<LPARAM>(editWindow)});
    }
    EXPECT_EQ(editDeliveries, expected);
    EXPECT_EQ(accelerator.enterKeys, testCase.acceleratorCalls);
}

// A control parent makes the edit control see the key twice, a popup adds the command, and a
// parent that is both does both. An accelerator that answers 1 leaves nothing for the edit
// control.
INSTANTIATE_TEST_SUITE_P(
    ParentKinds, EnterKeyTest,
    ::testing::Values(
        EnterCase{"popup", popup, 0, 0, {true}, true, 0},
        EnterCase{"control parent", frame, WS_EX_CONTROLPARENT, 0, {true, true}, false, 0},
        EnterCase{"popup control parent", popup, WS_EX_CONTROLPARENT, 0, {true, true}, true, 0},
        EnterCase{"frame", frame, 0, 0, {true}, false, 1},
        EnterCase{"frame accelerator", frame, 0, 1, {}, false, 1}),
    [](const ::testing::TestParamInfo<EnterCase>& info) {
        std::string name = info.param.label;
        for (char& c : name) {
            // Test names allow only letters, digits and underscores, so "popup control parent"
            // becomes "popup_control_parent".
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(MessageLoopTest, TopLevelWindowsSkipTheDialogManager) {
    Args args;
    args.set(Key::style, WS_POPUP).set(Key::exStyle, WS_EX_CONTROLPARENT);
    View view(nullptr, L"", args);
    CountingReceiver receiver;
    view.getHandlers().add(WM_KEYDOWN, &receiver, eventHandler(&CountingReceiver::onMessage));
    AcceleratorRecorder accelerator(0);
    mainView = &accelerator;
    MSG message = {view.getHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // Asked directly first: although the window has the control parent style, the filter must
    // decline a message for the top-level window itself and leave it as it was.
    EXPECT_FALSE(application().filterDialogMessage(message));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));

    PostMessageW(view.getHwnd(), WM_KEYDOWN, VK_RETURN, 0);
    PostQuitMessage(0);
    application().run();
    mainView = nullptr;
    // Only the posted key counts, since the direct question above delivers nothing. It passes the
    // accelerator once and then reaches the window once.
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(accelerator.enterKeys, 1);
}

} // namespace
} // namespace KAV::Test
