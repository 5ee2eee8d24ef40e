/*
 * Drives View through real windows, then compares what the view's getters, the View::lookup
 * registry and the window system itself report. The cases run from creation through values, styles
 * and geometry to destruction. Many hang children on a frame that ParentTest creates in SetUp,
 * once the message queue is empty; the rest do without that frame. The destruction cases use View
 * subclasses that log handled messages along with a flag raised in their own destructors, which
 * tells messages sent during teardown from earlier ones.
 */
#include "window/View.h"
#include "foundation/Exception.h"
#include "tests/window/WindowTestSupport.h"
#include "window/Font.h"
#include "window/WindowProcedure.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace KAV::Test {
namespace {

// A top-level frame with a caption, so that client and screen coordinates differ. Hidden unless
// a case needs painting: every shown top-level window costs seconds under a display without a
// window manager.
class ParentTest : public WindowTest {
protected:
    // SetUp calls this after construction has finished, so an override in a derived fixture takes
    // effect before the frame is created.
    virtual DWORD parentVisibility() const { return 0; }

    void SetUp() override {
        WindowTest::SetUp();
        Args args;
        args.set(Key::style, WS_OVERLAPPEDWINDOW | parentVisibility());
        // GeometryIsRelativeToTheParentClientArea expects exactly these numbers back from the
        // parent, so the two must change together.
        args.set(Key::x, 100).set(Key::y, 100).set(Key::width, 400).set(Key::height, 300);
        ASSERT_TRUE(parent.create(nullptr, L"parent", args));
    }

    // A child of the frame, of the library's own class unless the pairs say otherwise.
    std::unique_ptr<View> makeChild(const Pairs& pairs) {
        Args args;
        fill(args, pairs);
        // A style among the pairs has to survive this later entry: the "group off" case passes
        // WS_GROUP that way and asserts that the new window has the bit.
        args.set(Key::style, WS_CHILD | WS_VISIBLE);
        return std::make_unique<View>(&parent, L"abc", args);
    }

    // Outlives the children, which are locals of the test bodies and were given its address as
    // their parent.
    View parent;
};

// The Args start without a class name, and the first check expects the constructor to have written
// the default back into them, so they serve as output as well as input.
TEST(ViewCreateTest, WithoutClassNameUsesTheViewClass) {
    Args args;
    args.set(Key::style, WS_POPUP);
    View view(nullptr, L"", args);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(args.get(Key::className)), L"View");
    EXPECT_EQ(className(view.getHwnd()), L"View");
    WNDCLASSW windowClass = {};
    ASSERT_TRUE(GetClassInfoW(instanceHandle, L"View", &windowClass));
    EXPECT_EQ(windowClass.lpfnWndProc, &windowProcedure);
    EXPECT_EQ(windowClass.style, defaultClassStyle);
    EXPECT_EQ(View::lookup(view.getHwnd()), &view);
}

TEST(ViewCreateTest, PredefinedButtonKeepsTheSystemProcedure) {
    Args args;
    args.set(Key::className, L"Button").set(Key::predefined, 1).set(Key::style, WS_POPUP);
    View view(nullptr, L"OK", args);
    EXPECT_EQ(className(view.getHwnd()), L"Button");
    // Asks for the procedure of the class, not of this one window, so it proves that the system
    // class was left alone. Subclassing the single window would not show here.
    EXPECT_NE(GetClassLongPtrW(view.getHwnd(), GCLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&windowProcedure));
    EXPECT_EQ(View::lookup(view.getHwnd()), &view);
}

TEST(ViewCreateTest, DialogUnitsBecomePixels) {
    const LONG units = GetDialogBaseUnits();
    const int horizontal = LOWORD(units);
    const int vertical = HIWORD(units);
    Args args;
    args.set(Key::style, WS_POPUP).set(Key::dialogUnit, 1);
    args.set(Key::x, 10).set(Key::y, 10).set(Key::width, 40).set(Key::height, 20);
    View view(nullptr, L"", args);
    // A dialog unit is a quarter of the horizontal base unit and an eighth of the vertical one.
    // With base units of 8 and 16, the position 10,10 becomes 20,20 and the size 40x20 becomes
    // 80x40. Multiplying before dividing matters: with a horizontal base of 7, 10 * 7 / 4 is 17,
    // while 10 * (7 / 4) would be 10.
    const Rectangle expected{10 * horizontal / 4, 10 * vertical / 8, 40 * horizontal / 4,
                             20 * vertical / 8};
    EXPECT_EQ(geometryOf(view), expected);
    // The converted size is also written back into the Args, so after creation they hold pixels.
    EXPECT_EQ(args.get(Key::width), expected.width);
}

TEST(ViewCreateTest, FailureShowsTheBoxAndTheConstructorThrows) {
    Args args;
    args.set(Key::className, L"KavNoSuchClass").set(Key::predefined, 1);
    // Must exist before the View is constructed: the constructor blocks inside the modal box until
    // the closer's timer, dispatched by the box's own loop, presses OK.
    MessageBoxCloser closer;
    try {
        View view(nullptr, L"", args);
        ADD_FAILURE() << "no exception";
    } catch (const InvalidWindowException& exception) {
        EXPECT_STREQ(exception.getMessage(), "Failed to create a window");
        EXPECT_EQ(exception.getErrorNo(), 0);
    }
    // Has to stop the case on a mismatch, because the next two lines index the first box.
    ASSERT_EQ(closer.boxes().size(), 1u);
    EXPECT_EQ(closer.boxes()[0].caption, L"KavNoSuchClass");
    EXPECT_EQ(closer.boxes()[0].text, L"KAV++: Failed to CreateWindow");
}

TEST_F(ParentTest, SecondCreateLeavesTheViewAlone) {
    auto child = makeChild({});
    HWND window = child->getHwnd();
    Args args;
    // The null parent and the new title differ from what the child was created with, so the checks
    // below would notice a create that stored its arguments before refusing.
    EXPECT_FALSE(child->create(nullptr, L"again", args));
    EXPECT_EQ(child->getHwnd(), window);
    EXPECT_EQ(child->getParent(), &parent);
}

// create with nothing but a parent succeeds without making a window. The view still counts as the
// owner of its window, though the handle is null, and its dimension is the default 100x100.
TEST(ViewCreateTest, CreateWithoutWindowPreparesTheDefaults) {
    View parent;
    View view;
    EXPECT_TRUE(view.create(&parent));
    EXPECT_EQ(view.getParent(), &parent);
    EXPECT_EQ(view.getHwnd(), nullptr);
    EXPECT_TRUE(view.ownsItsWindow());
    Dimension size;
    view.getDimension(size);
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(size.height, 100);
}

// Windows keeps a child's identifier in the slot where a top-level window keeps its menu handle.
// For the popup the id 7 therefore stays in the View alone, and the window itself reports 0.
TEST_F(ParentTest, IdGoesIntoChildWindowsOnly) {
    auto child = makeChild({{Key::id, 7}});
    EXPECT_EQ(child->getId(), 7);
    EXPECT_EQ(GetWindowLongW(child->getHwnd(), GWL_ID), 7);

    Args args;
    args.set(Key::style, WS_POPUP).set(Key::id, 7);
    View topLevel(nullptr, L"", args);
    EXPECT_EQ(topLevel.getId(), 7);
    EXPECT_EQ(GetWindowLongW(topLevel.getHwnd(), GWL_ID), 0);
}

struct FontCase {
    const char* label;
    bool parentHasFont;
    bool useDefaultFont;
    bool childGetsFont;
};

// The child gets the font only when the parent has one and the key asks for it; each of the other
// two rows lacks one of these conditions.
const FontCase fontCases[] = {
    {"parent without font", false, true, false},
    {"parent font used", true, true, true},
    {"parent font not asked for", true, false, false},
};

TEST_F(ParentTest, UseDefaultFontTakesTheParentFont) {
    MessageFont font;
    // With a null handle the comparison in the loop would expect null in the row that should pass
    // the font on, and so would prove nothing.
    ASSERT_NE(font.createHandle(), nullptr);
    for (const FontCase& testCase : fontCases) {
        SCOPED_TRACE(testCase.label);
        parent.setFont(testCase.parentHasFont ? &font : nullptr);
        Pairs pairs = {{Key::className, reinterpret_cast<ArgValue>(L"Static")},
                       {Key::predefined, 1}};
        if (testCase.useDefaultFont) {
            // Otherwise the key is left out altogether, not set to 0, so the last row tests its
            // absence.
            pairs.push_back({Key::useDefaultFont, 1});
        }
        auto child = makeChild(pairs);
        // A Static control remembers the font it was sent and returns it here, null meaning the
        // system font. This checks the window, while the next expectation but one checks the
        // view's own record.
        const auto sent = reinterpret_cast<HFONT>(SendMessageW(child->getHwnd(), WM_GETFONT, 0, 0));
        EXPECT_EQ(sent, testCase.childGetsFont ? font.getFontHandle() : nullptr);
        EXPECT_EQ(child->getFont(), testCase.childGetsFont ? &font : nullptr);
    }
    // The font is a local and dies before the fixture's parent does, so the parent has to let go
    // of it first.
    parent.setFont(nullptr);
}

// The child's position counts from the client area of the frame and the frame's from the screen.
// Were both in screen coordinates, the child would report more than 100 on each axis instead of
// 15,25.
TEST_F(ParentTest, GeometryIsRelativeToTheParentClientArea) {
    auto child = makeChild({{Key::x, 15}, {Key::y, 25}, {Key::width, 60}, {Key::height, 30}});
    EXPECT_EQ(geometryOf(*child), (Rectangle{15, 25, 60, 30}));
    EXPECT_EQ(geometryOf(parent), (Rectangle{100, 100, 400, 300}));
    int width = 0;
    int height = 0;
    child->getSize(width, height);
    EXPECT_EQ(width, 60);
    EXPECT_EQ(height, 30);
}

struct IntAnswer {
    ArgKey key;
    int expected;
};

TEST_F(ParentTest, GetValuesAnswersEachKnownKey) {
    auto child = makeChild({{Key::exStyle, WS_EX_ACCEPTFILES},
                            {Key::id, 9},
                            {Key::x, 11},
                            {Key::y, 12},
                            {Key::width, 60},
                            {Key::height, 30}});
    // Changes the live window without telling the view, so Key::group must be answered from the
    // current style and not from what was passed at creation. The expected style below is read
    // after this change.
    SetWindowLongW(child->getHwnd(), GWL_STYLE,
                   GetWindowLongW(child->getHwnd(), GWL_STYLE) | WS_GROUP);
    const IntAnswer answers[] = {
        {Key::style, GetWindowLongW(child->getHwnd(), GWL_STYLE)},
        {Key::exStyle, GetWindowLongW(child->getHwnd(), GWL_EXSTYLE)},
        {Key::id, 9},
        {Key::group, 1},
        {Key::acceptFiles, 1},
        {Key::x, 11},
        {Key::y, 12},
        {Key::width, 60},
        {Key::height, 30},
    };
    for (const IntAnswer& answer : answers) {
        // None of the id, flag and geometry answers is -1, so a key that getValue ignored would
        // show up as a mismatch.
        int value = -1;
        child->getValue(answer.key, &value);
        EXPECT_EQ(value, answer.expected) << answer.key;
    }

    auto plain = makeChild({});
    for (ArgKey key : {Key::group, Key::acceptFiles}) {
        int value = -1;
        plain->getValue(key, &value);
        EXPECT_EQ(value, 0) << key;
    }
    // A key that getValue does not answer must leave the caller's variable as it was.
    int untouched = -1;
    plain->getValue(Key::menuName, &untouched);
    EXPECT_EQ(untouched, -1);
    // This key writes a handle, so the target must be as wide as a pointer; an int would be too
    // small in a 64-bit build.
    HINSTANCE instance = nullptr;
    plain->getValue(Key::instance, &instance);
    EXPECT_EQ(instance, instanceHandle);
}

TEST_F(ParentTest, LabelStringRoundTripsAsANewCopy) {
    auto child = makeChild({});
    wchar_t text[] = L"xyz";
    Args args;
    args.set(Key::labelString, text).set(Key::noConfiguration, 1);
    child->setValues(args);
    EXPECT_EQ(windowText(child->getHwnd()), L"xyz");
    wchar_t* copy = nullptr;
    // getValue allocates the text with new[] and hands it over, so the caller has to release it
    // with delete[].
    child->getValue(Key::labelString, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, L"xyz");
    delete[] copy;
}

struct GeometryCase {
    const char* label;
    Pairs pairs;
    Rectangle expected;
};

// Each row starts from a fresh child at 10,20 with size 100x50, and whatever its keys do not name
// must stay. So y 7, width 80 and height 40 give 10,7 80x40, with x still 10. Of two entries for
// x, 5 and then 9, the later one counts, and noConfiguration makes setValues ignore x.
TEST_F(ParentTest, SetValuesMovesByTheGeometryKeys) {
    const GeometryCase cases[] = {
        {"x only", {{Key::x, 5}}, {5, 20, 100, 50}},
        {"no configuration", {{Key::noConfiguration, 1}, {Key::x, 5}}, {10, 20, 100, 50}},
        {"later entry wins", {{Key::x, 5}, {Key::x, 9}}, {9, 20, 100, 50}},
        {"size and y", {{Key::y, 7}, {Key::width, 80}, {Key::height, 40}}, {10, 7, 80, 40}},
        {"no geometry key", {{Key::group, 0}}, {10, 20, 100, 50}},
    };
    for (const GeometryCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        auto child = makeChild({{Key::x, 10}, {Key::y, 20}, {Key::width, 100}, {Key::height, 50}});
        Args args;
        fill(args, testCase.pairs);
        child->setValues(args);
        EXPECT_EQ(geometryOf(*child), testCase.expected);
    }
}

struct StyleCase {
    const char* label;
    Pairs created;
    Pairs pairs;
    int index;
    LONG bit;
    // The state expected after setValues; before it the bit must be in the opposite state.
    bool set;
};

TEST_F(ParentTest, SetValuesSetsAndClearsStyleBitsAndId) {
    const StyleCase cases[] = {
        {"group on", {}, {{Key::group, 1}}, GWL_STYLE, WS_GROUP, true},
        {"group off", {{Key::style, WS_GROUP}}, {{Key::group, 0}}, GWL_STYLE, WS_GROUP, false},
        {"accept files on", {}, {{Key::acceptFiles, 1}}, GWL_EXSTYLE, WS_EX_ACCEPTFILES, true},
        {"accept files off",
         {{Key::exStyle, WS_EX_ACCEPTFILES}},
         {{Key::acceptFiles, 0}},
         GWL_EXSTYLE,
         WS_EX_ACCEPTFILES,
         false},
    };
    for (const StyleCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        auto child = makeChild(testCase.created);
        // Proves that the row has something to change. For "group off" the bit must be on at
        // first, since set is false; without this check a child created without WS_GROUP would
        // pass untouched.
        ASSERT_EQ((GetWindowLongW(child->getHwnd(), testCase.index) & testCase.bit) != 0,
                  !testCase.set);
        Args args;
        fill(args, testCase.pairs);
        args.set(Key::noConfiguration, 1);
        child->setValues(args);
        const LONG style = GetWindowLongW(child->getHwnd(), testCase.index);
        EXPECT_EQ((style & testCase.bit) != 0, testCase.set);
    }
    auto child = makeChild({});
    Args args;
    // For a child the new id must reach both the view and the window, as it does at creation.
    args.set(Key::id, 5);
    child->setValues(args);
    EXPECT_EQ(child->getId(), 5);
    EXPECT_EQ(GetWindowLongW(child->getHwnd(), GWL_ID), 5);
}

const StyleTableRow styleRows[] = {
    {Key::group, WS_GROUP},
    {Key::tabStop, WS_TABSTOP},
    {Key::borderWidth, WS_BORDER},
};

// The window starts with the tab stop and border bits on and the group bit off. Applying group 1
// and tabStop 0 must flip the first two rows of the table, while the border bit stays because the
// Args hold no borderWidth entry.
TEST_F(ParentTest, StyleTablesApplyAndReadPresentKeysOnly) {
    auto child = makeChild({});
    HWND window = child->getHwnd();
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_TABSTOP | WS_BORDER);
    Args apply;
    apply.set(Key::group, 1).set(Key::tabStop, 0);
    // The count is passed by hand and must match the number of rows in styleRows.
    child->applyStyleTable(apply, styleRows, 3);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_NE(style & WS_GROUP, 0);
    EXPECT_EQ(style & WS_TABSTOP, 0);
    EXPECT_NE(style & WS_BORDER, 0);

    int group = -1;
    int tabStop = -1;
    Args read;
    // For reading, the entries carry addresses that receive the answers, where applying took the
    // values themselves.
    read.set(Key::group, &group).set(Key::tabStop, &tabStop);
    child->readStyleTable(read, styleRows, 3);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(tabStop, 0);
}

class PaintCounter : public Object {
public:
    LRESULT onPaint(Event& event) {
        ++paints;
        // BeginPaint clears the update region. Without it the window would stay invalid and
        // WM_PAINT would keep coming back.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return event.result;
    }
    // Must be set before the handler is registered, since onPaint passes it to BeginPaint.
    HWND window = nullptr;
    int paints = 0;
};

class ShownParentTest : public ParentTest {
protected:
    // A child of a hidden frame gets no WM_PAINT, even if it has WS_VISIBLE itself.
    DWORD parentVisibility() const override { return WS_VISIBLE; }
};

TEST_F(ShownParentTest, SetDimensionResizesInPlaceAndRepaints) {
    auto child = makeChild({{Key::x, 10}, {Key::y, 20}, {Key::width, 50}, {Key::height, 50}});
    UpdateWindow(parent.getHwnd());
    PaintCounter counter;
    counter.window = child->getHwnd();
    child->getHandlers().add(WM_PAINT, &counter, eventHandler(&PaintCounter::onPaint));
    Dimension size;
    child->getDimension(size);
    // The dimension is a value of the view's own: it is still the default 100 although the window
    // was created 50 wide. setDimension brings the two together.
    EXPECT_EQ(size.width, 100);

    child->setDimension(Dimension(300, 200));
    // No message has been dispatched since the resize, so the paint must have taken place inside
    // setDimension.
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(geometryOf(*child), (Rectangle{10, 20, 300, 200}));
    child->getDimension(size);
    EXPECT_EQ(size.width, 300);
    EXPECT_EQ(size.height, 200);
}

TEST_F(ParentTest, DisableAndEnableKeepTheWindowShown) {
    auto child = makeChild({});
    const auto shown = [&child] {
        // Reads the style bit because IsWindowVisible also looks at the ancestors, and would
        // answer false for any child of the hidden frame.
        return (GetWindowLongW(child->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    };
    child->disable();
    EXPECT_FALSE(IsWindowEnabled(child->getHwnd()));
    EXPECT_TRUE(shown());
    child->enable();
    EXPECT_TRUE(IsWindowEnabled(child->getHwnd()));
    EXPECT_TRUE(shown());
}

// Wraps a window that another view created.
class AdoptingView : public View {
public:
    // The base constructor receives only the parent and so creates no window, which leaves the
    // view free to adopt one.
    AdoptingView(View* parent, HWND window) : View(parent) { adopt(window); }
};

// While both views live, the lookup answers with the adopter. Once the adopter is gone the window
// must still exist and the lookup must lead back to the owner.
TEST_F(ParentTest, AdoptedWindowSurvivesItsView) {
    auto owner = makeChild({});
    HWND window = owner->getHwnd();
    {
        AdoptingView adopter(&parent, window);
        EXPECT_FALSE(adopter.ownsItsWindow());
        EXPECT_EQ(View::lookup(window), &adopter);
        Args args;
        // A view that adopted a window already has one, so create must refuse, and the refusal
        // must not turn it into an owner.
        EXPECT_FALSE(adopter.create(&parent, L"", args));
        EXPECT_FALSE(adopter.ownsItsWindow());
    }
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(View::lookup(window), owner.get());
}

// Logs every probed message that reaches it, and whether its destructor had begun by then.
class RecordingView : public View {
public:
    struct Seen {
        // Used for comparing addresses only, as the view may be gone when the log is read.
        const RecordingView* view;
        UINT message;
        bool late;
    };

    // Creates a child window of `parent` and owns it.
    RecordingView(std::vector<Seen>& log, View& parent) : log(&log) {
        Args args;
        args.set(Key::style, WS_CHILD | WS_VISIBLE);
        create(&parent, L"", args);
        watch();
    }
    // Adopts `window`, which another view created.
    RecordingView(std::vector<Seen>& log, View& parent, HWND window) : View(&parent), log(&log) {
        adopt(window);
        watch();
    }
    // Runs before the base destructor, so a message that View's own teardown still delivered here
    // would be logged as late.
    ~RecordingView() override { destroying = true; }

    LRESULT onMessage(Event& event) {
        log->push_back({this, event.message, destroying});
        return View::defaultProc(event);
    }

    // Lies in the range reserved for applications, so the system does not send it by itself.
    static constexpr UINT probe = WM_APP + 1;

private:
    void watch() {
        // The braces give all three elements the type UINT; the Windows macros are plain int
        // constants, and a mixed list would not compile.
        for (UINT message : {UINT{WM_DESTROY}, UINT{WM_NCDESTROY}, probe}) {
            handlers.add(message, this, eventHandler(&RecordingView::onMessage));
        }
    }

    std::vector<Seen>* log;
    bool destroying = false;
};

struct DestructionOrder {
    const char* label;
    bool ownerFirst;
};

// Two views share one window and end in either order. Each must remove its own registry entry
// only, so the lookup keeps finding the survivor, and the window lives exactly as long as its
// owner.
TEST_F(ParentTest, OwnerAndAdopterLeaveTheRegistryByTheirOwnEntries) {
    for (const DestructionOrder order :
         {DestructionOrder{"owner first", true}, DestructionOrder{"adopter first", false}}) {
        SCOPED_TRACE(order.label);
        std::vector<RecordingView::Seen> log;
        auto owner = std::make_unique<RecordingView>(log, parent);
        HWND window = owner->getHwnd();
        auto adopter = std::make_unique<RecordingView>(log, parent, window);
        EXPECT_EQ(View::lookup(window), adopter.get());

        // These are references to the pointers, so the resets below really empty owner and adopter
        // in the chosen order.
        std::unique_ptr<RecordingView>& first = order.ownerFirst ? owner : adopter;
        std::unique_ptr<RecordingView>& second = order.ownerFirst ? adopter : owner;
        const RecordingView* survivor = second.get();
        first.reset();
        EXPECT_EQ(View::lookup(window), survivor);
        EXPECT_EQ(IsWindow(window) != FALSE, !order.ownerFirst);
        // With the owner gone the window is dead, so this send fails and logs nothing. With the
        // adopter gone it must reach the owner, and the owner alone.
        SendMessageW(window, RecordingView::probe, 0, 0);
        second.reset();
        EXPECT_EQ(View::lookup(window), nullptr);
        EXPECT_FALSE(IsWindow(window));

        std::vector<UINT> survivorSaw;
        for (const RecordingView::Seen& seen : log) {
            EXPECT_FALSE(seen.late) << "message " << seen.message << " reached a dying view";
            EXPECT_EQ(seen.view, survivor) << "message " << seen.message;
            survivorSaw.push_back(seen.message);
        }
        // The owner's window dies under a live adopter, or lives on for its owner.
        const std::vector<UINT> expected = order.ownerFirst
                                               ? std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}
                                               : std::vector<UINT>{RecordingView::probe};
        // Owner first: the adopter sees the window die, WM_DESTROY before WM_NCDESTROY. Adopter
        // first: the owner sees the probe and nothing more, as destroying its own window in the
        // second reset must not reach its handlers.
        EXPECT_EQ(survivorSaw, expected);
    }
}

TEST_F(ParentTest, OwnedWindowDiesWithItsView) {
    auto child = makeChild({});
    HWND window = child->getHwnd();
    child.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(View::lookup(window), nullptr);
}

// Records which of its handlers ran after its own destructor had begun.
class WatchfulView : public View {
public:
    WatchfulView(std::vector<UINT>& handled, std::vector<UINT>& handledLate)
        : handled(&handled), handledLate(&handledLate) {
        Args args;
        // A visible window is also hidden when it is destroyed, which can bring further messages
        // besides the two destroy messages.
        args.set(Key::style, WS_POPUP | WS_VISIBLE).set(Key::width, 50).set(Key::height, 50);
        create(nullptr, L"", args);
        // The handlers are added after create, so the messages of creation itself are not
        // recorded.
        for (UINT message : watched) {
            handlers.add(message, this, eventHandler(&WatchfulView::onMessage));
        }
    }
    ~WatchfulView() override { destroying = true; }

    LRESULT onMessage(Event& event) {
        (destroying ? handledLate : handled)->push_back(event.message);
        return View::defaultProc(event);
    }

    static constexpr UINT watched[] = {WM_DESTROY, WM_NCDESTROY, WM_WINDOWPOSCHANGED,
                                       WM_SHOWWINDOW};

private:
    std::vector<UINT>* handled;
    std::vector<UINT>* handledLate;
    bool destroying = false;
};

TEST(ViewDestructionTest, WindowDestroyedUnderALiveViewReachesItsHandlers) {
    std::vector<UINT> handled;
    std::vector<UINT> handledLate;
    // Declared after the vectors because it holds pointers to them and must be destroyed first.
    WatchfulView view(handled, handledLate);
    DestroyWindow(view.getHwnd());
    EXPECT_NE(std::find(handled.begin(), handled.end(), WM_DESTROY), handled.end());
    EXPECT_NE(std::find(handled.begin(), handled.end(), WM_NCDESTROY), handled.end());
    EXPECT_TRUE(handledLate.empty());
}

TEST(ViewDestructionTest, NoHandlerRunsWhileTheViewIsDestroyed) {
    std::vector<UINT> handled;
    std::vector<UINT> handledLate;
    HWND window = nullptr;
    {
        WatchfulView view(handled, handledLate);
        // The handle is kept apart from the view so that it can still be examined after the view
        // has gone.
        window = view.getHwnd();
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(handledLate.empty()) << handledLate.size() << " late messages";
    EXPECT_EQ(View::lookup(window), nullptr);
}

TEST(ViewDestructionTest, DestroyingATopLevelViewPostsNoQuit) {
    // This case has no WindowTest fixture to empty the queue, and a quit message left by an
    // earlier one would be mistaken for its own.
    drainMessages();
    {
        Args args;
        args.set(Key::style, WS_POPUP);
        View view(nullptr, L"", args);
    }
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Here the windows are destroyed while their views are still alive, unlike in the case above. Only
// then does the death of a top-level window post WM_QUIT, with exit code 0; a child's death posts
// none.
TEST_F(ParentTest, OnlyATopLevelWindowEndsTheLoopWhenItDies) {
    auto child = makeChild({});
    MSG message;
    DestroyWindow(child->getHwnd());
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    DestroyWindow(parent.getHwnd());
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

} // namespace
} // namespace KAV::Test
