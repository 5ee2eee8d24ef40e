/*
 * Drives a drop target by calling its OLE methods directly, in the order a drag would: DragEnter,
 * DragOver, then DragLeave or Drop. The windows' shared procedure records each WM_OLE_DROP_FILES
 * into the running test's vector through a global pointer, so a test can see what was delivered,
 * to whom and in what state. Test data objects count the media they hand out and get back, which
 * shows whether a drop releases what it fetched. Further tests follow registration, teardown and
 * the reference count, for which OLE must be initialised on the thread.
 */
#include "services/CDropTarget.h"
#include "tests/services/TestDataObject.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace KAV::Test {
namespace {

// OLE for the whole run, as the program entry initialises it.
class OleEnvironment : public testing::Environment {
public:
    // S_FALSE would mean that OLE was already initialised on this thread, so only S_OK is
    // accepted.
    void SetUp() override { ASSERT_EQ(OleInitialize(nullptr), S_OK); }
    void TearDown() override { OleUninitialize(); }
};

// Runs during static initialisation, before the tests start; googletest takes ownership of the
// environment and deletes it.
testing::Environment* const ole = testing::AddGlobalTestEnvironment(new OleEnvironment);

const wchar_t windowClass[] = L"KavDropTestWindow";
// The point is the same in every call, so no result in these tests depends on the cursor's
// position.
constexpr POINTL nowhere = {0, 0};
constexpr DWORD copyOrMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;

// What held at the moment the message arrived. The file names are copied, so they stay readable
// after the drop has released its medium.
struct DropSeen {
    HWND receiver;
    std::vector<std::wstring> files;
    LPARAM controlUp;
    HWND foreground;
};

// A window procedure cannot reach the fixture, so SetUp points this at the test's vector and
// TearDown clears it. While it is null, the message goes to DefWindowProcW.
std::vector<DropSeen>* dropsSeen = nullptr;

std::vector<std::wstring> filesOf(HDROP drop) {
    std::vector<std::wstring> files;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // Without a buffer the call returns the length without the terminator, so one more is
        // added for it. The second call returns the characters copied, again without the
        // terminator, and resize drops the spare one: C:\Archives\first.zip gives 21, then 22,
        // then 21 again.
        std::wstring file(DragQueryFileW(drop, index, nullptr, 0) + 1, L'\0');
        file.resize(DragQueryFileW(drop, index, file.data(), static_cast<UINT>(file.size())));
        files.push_back(file);
    }
    return files;
}

// Records every WM_OLE_DROP_FILES, reading the file list while the message is handled.
LRESULT CALLBACK recordDrops(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_OLE_DROP_FILES && dropsSeen != nullptr) {
        dropsSeen->push_back(
            {window, filesOf(reinterpret_cast<HDROP>(wParam)), lParam, GetForegroundWindow()});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerWindowClass() {
    WNDCLASSW windowClassInfo = {};
    windowClassInfo.lpfnWndProc = recordDrops;
    windowClassInfo.hInstance = GetModuleHandleW(nullptr);
    windowClassInfo.lpszClassName = windowClass;
    // Called for every test. From the second test on the class already exists and the call fails,
    // which does no harm, as the first registration stays valid.
    RegisterClassW(&windowClassInfo);
}

// Holds CTRL down in this thread's keyboard state while it lives.
class ControlKeyHeld {
public:
    ControlKeyHeld() {
        // The state is read twice because one copy is changed while the other must stay as it was
        // for the destructor.
        GetKeyboardState(saved);
        BYTE held[256];
        GetKeyboardState(held);
        // The high bit marks a key as down.
        held[VK_CONTROL] = 0x80;
        SetKeyboardState(held);
    }
    // A copy would write the saved state back a second time, at a moment nobody expects.
    ControlKeyHeld(const ControlKeyHeld&) = delete;
    ControlKeyHeld& operator=(const ControlKeyHeld&) = delete;
    ~ControlKeyHeld() { SetKeyboardState(saved); }

private:
    BYTE saved[256];
};

// A main window with the list and one more child, as the viewer has them.
class DropTargetTest : public testing::Test {
protected:
    // The main window comes first, because makeChild uses it as the parent.
    void SetUp() override {
        registerWindowClass();
        main = CreateWindowExW(0, windowClass, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                               400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        list = makeChild(L"list");
        other = makeChild(L"other");
        dropsSeen = &drops;
    }

    void TearDown() override {
        // Teardown comes before the windows are destroyed, while the list can still be revoked.
        // Tests that have already called it are not disturbed by a second call.
        target.teardown();
        dropsSeen = nullptr;
        DestroyWindow(main);
    }

    HWND makeChild(const wchar_t* name) {
        return CreateWindowExW(0, windowClass, name, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, main,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    DWORD enter(IDataObject& data, DWORD keys, DWORD allowed) {
        // The effect goes both ways: it carries in what the source allows and comes back as what
        // the target chose. The two helpers below work the same way.
        DWORD effect = allowed;
        EXPECT_EQ(target.DragEnter(&data, keys, nowhere, &effect), S_OK);
        return effect;
    }

    DWORD over(DWORD keys, DWORD allowed) {
        DWORD effect = allowed;
        EXPECT_EQ(target.DragOver(keys, nowhere, &effect), S_OK);
        return effect;
    }

    DWORD drop(IDataObject& data, DWORD keys, DWORD allowed) {
        DWORD effect = allowed;
        EXPECT_EQ(target.Drop(&data, keys, nowhere, &effect), S_OK);
        return effect;
    }

    HWND main = nullptr;
    HWND list = nullptr;
    HWND other = nullptr;
    std::vector<DropSeen> drops;
    // A member and not a heap object, so its reference count may fall to zero in a test while the
    // object lives on until the fixture goes.
    CDropTarget target;
    std::vector<std::wstring> files = {L"C:\\Archives\\first.zip", L"D:\\My Files\\second.zip"};
};

struct EffectCase {
    const char* keys;
    DWORD keyState;
    DWORD allowed;
    DWORD expected;
};

// With both copy and move allowed, CTRL picks copy, with or without SHIFT, and every other key
// state picks move. With only one of them allowed, that one is taken whatever the keys: CTRL with
// a source that allows only a move still gives move. A link is never chosen, so a source that
// allows nothing else gets none.
const EffectCase effectCases[] = {
    {"none", 0, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
    {"none", 0, DROPEFFECT_COPY, DROPEFFECT_COPY},
    {"none", 0, copyOrMove, DROPEFFECT_MOVE},
    {"none", 0, DROPEFFECT_LINK, DROPEFFECT_NONE},
    {"none", 0, DROPEFFECT_NONE, DROPEFFECT_NONE},
    {"CTRL", MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
    {"CTRL", MK_CONTROL, DROPEFFECT_COPY, DROPEFFECT_COPY},
    {"CTRL", MK_CONTROL, copyOrMove, DROPEFFECT_COPY},
    {"CTRL", MK_CONTROL, copyOrMove | DROPEFFECT_LINK, DROPEFFECT_COPY},
    {"SHIFT", MK_SHIFT, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
    {"SHIFT", MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY},
    {"SHIFT", MK_SHIFT, copyOrMove, DROPEFFECT_MOVE},
    {"CTRL and SHIFT", MK_CONTROL | MK_SHIFT, copyOrMove, DROPEFFECT_COPY},
    {"CTRL and SHIFT", MK_CONTROL | MK_SHIFT, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
    {"button only", MK_LBUTTON, copyOrMove | DROPEFFECT_LINK, DROPEFFECT_MOVE},
};

// Each row goes through chooseEffect, DragEnter and DragOver, which must agree. The same row is
// then repeated with a text, where the answer must be none although the keys and the allowed
// effects are unchanged. DragLeave ends each drag so that the next one starts afresh.
TEST_F(DropTargetTest, EffectFollowsTheKeysAndWhatTheSourceAllows) {
    TestDataObject fileList(files);
    TestDataObject text(L"just text");
    for (const EffectCase& testCase : effectCases) {
        SCOPED_TRACE(testing::Message()
                     << "keys " << testCase.keys << ", allowed " << testCase.allowed);
        EXPECT_EQ(CDropTarget::chooseEffect(testCase.keyState, testCase.allowed),
                  testCase.expected);
        EXPECT_EQ(enter(fileList, testCase.keyState, testCase.allowed), testCase.expected);
        EXPECT_EQ(over(testCase.keyState, testCase.allowed), testCase.expected);
        EXPECT_EQ(target.DragLeave(), S_OK);
        EXPECT_EQ(enter(text, testCase.keyState, testCase.allowed), DROPEFFECT_NONE);
        EXPECT_EQ(over(testCase.keyState, testCase.allowed), DROPEFFECT_NONE);
        EXPECT_EQ(target.DragLeave(), S_OK);
    }
}

TEST_F(DropTargetTest, AcceptedDragGivesTheListTheFocus) {
    target.registerOn(list, main);
    TestDataObject text(L"just text");
    TestDataObject fileList(files);
    SetFocus(other);
    // The refused drag has to come first: once the list has the focus, nothing would show that a
    // text leaves it alone.
    enter(text, 0, copyOrMove);
    EXPECT_EQ(GetFocus(), other);
    enter(fileList, 0, copyOrMove);
    EXPECT_EQ(GetFocus(), list);
}

// The flag is inverted: the message's lParam is 1 while CTRL is up and 0 while it is held.
struct DropCase {
    const char* name;
    bool controlHeld;
    LPARAM controlUp;
};

TEST_F(DropTargetTest, DropSendsTheFileListOnceWithTheControlFlag) {
    target.registerOn(list, main);
    // Another program's window in front, as when dragging from the shell.
    HWND elsewhere =
        CreateWindowExW(0, windowClass, L"elsewhere", WS_POPUP | WS_VISIBLE, 500, 50, 100, 100,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (const DropCase& testCase :
         {DropCase{"CTRL up", false, 1}, DropCase{"CTRL held", true, 0}}) {
        SCOPED_TRACE(testCase.name);
        drops.clear();
        TestDataObject fileList(files);
        enter(fileList, 0, copyOrMove);
        // Repeated in each round, because the drop before has brought the main window to the
        // front. Without it the foreground check below would prove nothing.
        ASSERT_TRUE(SetForegroundWindow(elsewhere));
        DWORD effect = DROPEFFECT_NONE;
        if (testCase.controlHeld) {
            // The key is held only for the drop and is let go at the end of this block, so the
            // next case does not inherit it.
            ControlKeyHeld control;
            effect = drop(fileList, MK_CONTROL, copyOrMove);
        } else {
            effect = drop(fileList, 0, copyOrMove);
        }
        // Copy is reported even without CTRL, although DragEnter answers move for the same keys
        // and allowed effects. A source that is told move may delete its files.
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0].receiver, main);
        EXPECT_EQ(drops[0].files, files);
        EXPECT_EQ(drops[0].controlUp, testCase.controlUp);
        EXPECT_EQ(GetAncestor(drops[0].foreground, GA_ROOT), main);
        // The drop fetches the data once and gives back the one medium it received.
        EXPECT_EQ(fileList.mediaHandedOut(), 1);
        EXPECT_EQ(fileList.mediaReleased(), 1);
        EXPECT_FALSE(target.isAcceptingData());
    }
    DestroyWindow(elsewhere);
}

// The files are delivered all the same, but the drop reports only a copy, and this source does not
// allow one. So the answer is none while one message has arrived.
TEST_F(DropTargetTest, DropAnswersNoneWhenTheSourceAllowsOnlyAMove) {
    target.registerOn(list, main);
    TestDataObject fileList(files);
    enter(fileList, 0, DROPEFFECT_MOVE);
    EXPECT_EQ(drop(fileList, 0, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(drops.size(), 1u);
}

// A null notify window makes the list take its place as receiver.
TEST_F(DropTargetTest, WithoutANotifyWindowTheListReceivesTheDrop) {
    target.registerOn(list, nullptr);
    TestDataObject fileList(files);
    enter(fileList, 0, copyOrMove);
    drop(fileList, 0, copyOrMove);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].receiver, list);
}

TEST_F(DropTargetTest, TextDropsNothing) {
    target.registerOn(list, main);
    TestDataObject text(L"just text");
    enter(text, 0, copyOrMove);
    EXPECT_EQ(drop(text, 0, copyOrMove), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(drops.empty());
    // The refusal comes from DragEnter, so the drop does not even ask the source for data.
    EXPECT_EQ(text.mediaHandedOut(), 0);
}

// DragLeave withdraws the acceptance. A drop without a new DragEnter is refused even though its
// data object does hold a file list.
TEST_F(DropTargetTest, DragThatLeftDropsNothing) {
    target.registerOn(list, main);
    TestDataObject fileList(files);
    enter(fileList, 0, copyOrMove);
    target.DragLeave();
    EXPECT_EQ(over(0, copyOrMove), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(drop(fileList, 0, copyOrMove), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(drops.empty());
}

// The number handed out is also the number that must come back: 0 when the source refuses the
// data, 1 when it gives a medium that turns out to be unusable.
struct UnusableCase {
    const char* name;
    TestDataObject::Medium medium;
    int handedOut;
};

TEST_F(DropTargetTest, FileListThatCannotBeHadDeliversNothingAndTheNextDragWorks) {
    target.registerOn(list, main);
    const UnusableCase cases[] = {
        {"unavailable", TestDataObject::Medium::unavailable, 0},
        {"stream", TestDataObject::Medium::stream, 1},
        {"null handle", TestDataObject::Medium::nullHandle, 1},
        {"discarded memory", TestDataObject::Medium::discarded, 1},
    };
    for (const UnusableCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        drops.clear();
        TestDataObject unusable(files, testCase.medium);
        // DragEnter still accepts, with move as for a good file list. The failure shows only when
        // the drop fetches the contents.
        EXPECT_EQ(enter(unusable, 0, copyOrMove), static_cast<DWORD>(DROPEFFECT_MOVE));
        EXPECT_EQ(drop(unusable, 0, copyOrMove), static_cast<DWORD>(DROPEFFECT_NONE));
        EXPECT_TRUE(drops.empty());
        EXPECT_EQ(unusable.mediaHandedOut(), testCase.handedOut);
        // A medium has to be released even when nothing in it can be used, otherwise it would
        // leak.
        EXPECT_EQ(unusable.mediaReleased(), testCase.handedOut);
        EXPECT_FALSE(target.isAcceptingData());
        EXPECT_EQ(over(0, copyOrMove), static_cast<DWORD>(DROPEFFECT_NONE));

        // The same target goes on without a new registration, so this drag fails if the unusable
        // one left any state behind.
        TestDataObject fileList(files);
        enter(fileList, 0, copyOrMove);
        drop(fileList, 0, copyOrMove);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0].files, files);
    }
}

// A second target that tells whether a window still carries a registration.
bool registeredOn(HWND window) {
    CDropTarget probe;
    const HRESULT result = RegisterDragDrop(window, &probe);
    if (result == S_OK) {
        // A probe that succeeds has itself registered the window. It is revoked at once, before
        // the probe goes out of scope, and the window is left as it was found.
        RevokeDragDrop(window);
    }
    return result == DRAGDROP_E_ALREADYREGISTERED;
}

// References held now, counted with a balanced pair.
ULONG referencesOf(CDropTarget& target) {
    target.AddRef();
    // Release returns the count after its own decrement, which is the number held before the pair.
    return target.Release();
}

// DragAcceptFiles sets and clears this style bit, so the bit tells whether a window accepts files.
bool acceptsFiles(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

// A new target starts with one reference, its owner's. Registering adds to that, and teardown
// takes away both the registration's share and the owner's, which leaves zero.
TEST_F(DropTargetTest, RegistrationAndTeardownBalanceTheReferences) {
    EXPECT_EQ(referencesOf(target), 1u);
    target.registerOn(list, main);
    EXPECT_EQ(target.getTargetWindow(), list);
    EXPECT_EQ(target.getNotifyWindow(), main);
    EXPECT_TRUE(registeredOn(list));
    EXPECT_TRUE(acceptsFiles(list));
    EXPECT_TRUE(acceptsFiles(main));
    EXPECT_FALSE(acceptsFiles(other));

    target.teardown();
    EXPECT_EQ(target.getTargetWindow(), nullptr);
    EXPECT_FALSE(registeredOn(list));
    // The owner's reference is gone too, and a second teardown takes nothing more.
    target.teardown();
    EXPECT_EQ(referencesOf(target), 0u);
}

// The inner block ends the target's life while the list still exists, so its destructor has to do
// the revoking.
TEST_F(DropTargetTest, DestroyingTheTargetRevokesItsRegistration) {
    {
        CDropTarget owned;
        owned.registerOn(list, main);
        EXPECT_TRUE(registeredOn(list));
    }
    EXPECT_FALSE(registeredOn(list));
}

TEST_F(DropTargetTest, TeardownAfterTheListDiedRevokesNothing) {
    target.registerOn(list, main);
    // Taken after registering, so it includes the references the registration holds. With the
    // window gone, teardown must leave that number unchanged and only forget the window.
    const ULONG registered = referencesOf(target);
    DestroyWindow(list);
    target.teardown();
    EXPECT_EQ(target.getTargetWindow(), nullptr);
    EXPECT_EQ(referencesOf(target), registered);
}

TEST_F(DropTargetTest, WithoutAListWindowNothingIsRegistered) {
    target.registerOn(nullptr, main);
    EXPECT_EQ(target.getTargetWindow(), nullptr);
    EXPECT_EQ(target.getNotifyWindow(), main);
    EXPECT_TRUE(acceptsFiles(main));
    target.teardown();
    // Nothing was registered, so teardown gives up nothing and the owner's reference remains,
    // unlike after a real registration.
    EXPECT_EQ(referencesOf(target), 1u);
}

TEST_F(DropTargetTest, QueryInterfaceAnswersForTheDropTargetAndUnknownOnly) {
    for (REFIID iid : {IID_IDropTarget, IID_IUnknown}) {
        void* out = nullptr;
        EXPECT_EQ(target.QueryInterface(iid, &out), S_OK);
        EXPECT_EQ(out, static_cast<IDropTarget*>(&target));
        // Each successful query adds a reference that the caller has to release, which brings the
        // count back to the owner's one.
        EXPECT_EQ(target.Release(), 1u);
    }
    // Starts as a non-null pointer so that the check below shows a failed query clearing it, as
    // COM requires.
    void* out = &target;
    EXPECT_EQ(target.QueryInterface(IID_IDataObject, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(referencesOf(target), 1u);
}

} // namespace
} // namespace KAV::Test
