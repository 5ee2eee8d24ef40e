// A composite's own scroll bars and those of scroll-bar children: scroll codes, thumb dragging,
// the scroll callbacks and the built-in scrolling of the client area.
#include "tests/window/CompositeTestSupport.h"

namespace KAV::Test {
namespace {

// Reads the settled position, not the one under a thumb being dragged. If the query fails, the
// test is marked failed and the zeroed structure yields 0.
int positionOf(HWND window, int bar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    EXPECT_TRUE(GetScrollInfo(window, bar, &info));
    return info.nPos;
}

UINT scrollMessage(int bar) {
    return bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
}

// Both of the frame's own bars start with the range 0 to 100. Tests send scroll messages to the
// frame, then compare the thumb position with the delta given to the callback or with the movement
// of a child. Without record() the built-in scrolling stays active.
class CompositeScrollTest : public CompositeWindowTest {
protected:
    void SetUp() override {
        CompositeWindowTest::SetUp();
        frame = makeFrame({{Key::horizScrollBar, 1},
                           {Key::vertScrollBar, 1},
                           {Key::horizScrollMaximum, 100},
                           {Key::vertScrollMaximum, 100}});
    }

    HWND frameWindow() { return frame->getHwnd(); }

    // Hides the built-in scrolling of both own bars behind the recorder.
    void record() {
        // The bar constant doubles as the tag, so a test can compare a recorded tag directly with
        // the bar it scrolled.
        recorder.listen(frame->getCallbacks(), Key::horizScrollCallback,
                        windowSource(frameWindow()), SB_HORZ);
        recorder.listen(frame->getCallbacks(), Key::vertScrollCallback, windowSource(frameWindow()),
                        SB_VERT);
    }

    std::unique_ptr<Composite> frame;
    CallbackRecorder recorder;
};

struct ScrollCase {
    const char* label;
    int bar;
    int code;
    int minimum;
    int maximum;
    int start;
    int expected;
};

// The default steps show in the results: a line moves 2 and a page moves 18, the page increment of
// 16 plus the line. Results are held within the range, so 99 + 2 ends at 100 and 10 - 18 at 0.
// SB_BOTTOM goes to maximum minus minimum, 60 - 10 = 50.
const ScrollCase scrollCases[] = {
    {"line down at the start", SB_VERT, SB_LINEDOWN, 0, 100, 0, 2},
    {"line down near the end", SB_VERT, SB_LINEDOWN, 0, 100, 99, 100},
    {"line up", SB_VERT, SB_LINEUP, 0, 100, 50, 48},
    {"line up near the start", SB_VERT, SB_LINEUP, 0, 100, 1, 0},
    {"page down adds the line step", SB_VERT, SB_PAGEDOWN, 0, 100, 10, 28},
    {"page down near the end", SB_VERT, SB_PAGEDOWN, 0, 100, 90, 100},
    {"page up", SB_VERT, SB_PAGEUP, 0, 100, 50, 32},
    {"page up near the start", SB_VERT, SB_PAGEUP, 0, 100, 10, 0},
    {"top", SB_VERT, SB_TOP, 0, 100, 40, 0},
    {"bottom is the span", SB_VERT, SB_BOTTOM, 10, 60, 20, 50},
    {"end scroll keeps the position", SB_VERT, SB_ENDSCROLL, 0, 100, 30, 30},
    {"thumb position without drag keeps it", SB_VERT, SB_THUMBPOSITION, 0, 100, 30, 30},
    {"thumb track without drag keeps it", SB_VERT, SB_THUMBTRACK, 0, 100, 30, 30},
    {"horizontal line down", SB_HORZ, SB_LINEDOWN, 0, 100, 0, 2},
    {"horizontal page up", SB_HORZ, SB_PAGEUP, 0, 100, 60, 42},
    {"horizontal bottom", SB_HORZ, SB_BOTTOM, 0, 80, 0, 80},
};

TEST_F(CompositeScrollTest, ScrollCodesMoveTheOwnThumbAndReportTheDelta) {
    record();
    for (const ScrollCase& testCase : scrollCases) {
        SCOPED_TRACE(testCase.label);
        recorder.calls.clear();
        // The range has to come before the position, because SetScrollPos limits the position to
        // the current range, which may still be that of the previous case.
        SetScrollRange(frameWindow(), testCase.bar, testCase.minimum, testCase.maximum, FALSE);
        SetScrollPos(frameWindow(), testCase.bar, testCase.start, FALSE);

        // Only the code is sent, with a zero high word. The thumb cases still expect 30, so
        // outside a drag the position is not taken from the message.
        EXPECT_EQ(SendMessageW(frameWindow(), scrollMessage(testCase.bar), testCase.code, 0), 0);
        EXPECT_EQ(positionOf(frameWindow(), testCase.bar), testCase.expected);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].tag, testCase.bar);
        // The delta is old minus new position, the direction in which the content moves: a thumb
        // going from 0 to 2 reports -2. Codes that move nothing still call back, with 0.
        EXPECT_EQ(recorder.calls[0].value, testCase.start - testCase.expected);
    }
}

TEST_F(CompositeScrollTest, IncrementsComeFromTheKeys) {
    Args args;
    args.set(Key::pageIncrement, 40).set(Key::lineIncrement, 5);
    frame->setValues(args);
    record();
    SetScrollPos(frameWindow(), SB_VERT, 0, FALSE);

    SendMessageW(frameWindow(), WM_VSCROLL, SB_PAGEDOWN, 0);
    // A page step includes the line step: 0 + 40 + 5 = 45. The line up then takes off 5.
    EXPECT_EQ(positionOf(frameWindow(), SB_VERT), 45);
    SendMessageW(frameWindow(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(positionOf(frameWindow(), SB_VERT), 40);

    int page = 0;
    int line = 0;
    frame->getValue(Key::pageIncrement, &page);
    frame->getValue(Key::lineIncrement, &line);
    // The keys answer with the values that were set, so the page increment reads 40 and not the
    // combined 45.
    EXPECT_EQ(page, 40);
    EXPECT_EQ(line, 5);
}

TEST_F(CompositeScrollTest, RangeAndThumbKeysSetAndReportTheBars) {
    Args args;
    args.set(Key::vertScrollMaximum, 70).set(Key::vertScrollMinimum, 20);
    args.set(Key::vertThumbPosition, 30).set(Key::horizThumbPosition, 55);
    frame->setValues(args);

    int minimum = 0;
    int maximum = 0;
    GetScrollRange(frameWindow(), SB_VERT, &minimum, &maximum);
    EXPECT_EQ(minimum, 20);
    EXPECT_EQ(maximum, 70);
    EXPECT_EQ(positionOf(frameWindow(), SB_VERT), 30);
    EXPECT_EQ(positionOf(frameWindow(), SB_HORZ), 55);

    // Each query key carries a pointer to the slot its answer is written to; the slots follow the
    // order of the expected array. The horizontal range was not set here and keeps the fixture's 0
    // to 100.
    int answers[6] = {};
    Args query;
    query.set(Key::vertScrollMinimum, &answers[0]).set(Key::vertScrollMaximum, &answers[1]);
    query.set(Key::vertThumbPosition, &answers[2]).set(Key::horizScrollMinimum, &answers[3]);
    query.set(Key::horizScrollMaximum, &answers[4]).set(Key::horizThumbPosition, &answers[5]);
    frame->getValues(query);
    const int expected[6] = {20, 70, 30, 0, 100, 55};
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(answers[index], expected[index]) << "answer " << index;
    }
}

TEST_F(CompositeScrollTest, BuiltInScrollingMovesTheChildrenByTheDelta) {
    Args args;
    args.set(Key::style, WS_CHILD | WS_VISIBLE);
    args.set(Key::x, 10).set(Key::y, 20).set(Key::width, 30).set(Key::height, 30);
    View child(frame.get(), L"", args);

    // With no scroll callback registered, the child moves by each delta: y goes 20 - 2 = 18, then
    // x goes 10 - 18 = -8. SB_TOP takes the thumb from 2 back to 0, and its delta of +2 returns y
    // to 20.
    SendMessageW(frameWindow(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(geometryOf(child), (Rectangle{10, 18, 30, 30}));
    SendMessageW(frameWindow(), WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(geometryOf(child), (Rectangle{-8, 18, 30, 30}));
    SendMessageW(frameWindow(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(geometryOf(child), (Rectangle{-8, 20, 30, 30}));
}

TEST_F(CompositeScrollTest, OwnScrollCallbackReplacesTheBuiltInScrolling) {
    Args args;
    args.set(Key::style, WS_CHILD | WS_VISIBLE);
    args.set(Key::x, 10).set(Key::y, 20).set(Key::width, 30).set(Key::height, 30);
    View child(frame.get(), L"", args);
    record();

    SendMessageW(frameWindow(), WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageW(frameWindow(), WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(recorder.calls.size(), 2u);
    // The thumbs still move by 2 and 18; the callback replaces only the shifting of the children.
    EXPECT_EQ(positionOf(frameWindow(), SB_VERT), 2);
    EXPECT_EQ(positionOf(frameWindow(), SB_HORZ), 18);
    EXPECT_EQ(geometryOf(child), (Rectangle{10, 20, 30, 30}));
}

// Drags the thumb of the vertical bar down by `pixels` with real mouse messages: the button-up
// and the move are queued first, so that the system's tracking loop finds them.
void dragVerticalThumb(HWND window, int pixels) {
    SCROLLBARINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetScrollBarInfo(window, OBJID_VSCROLL, &info));
    // The thumb offsets are relative to the top of the bar, while the bar's rectangle is in screen
    // coordinates, so the two are added to hit the middle of the thumb.
    POINT start = {(info.rcScrollBar.left + info.rcScrollBar.right) / 2,
                   info.rcScrollBar.top + (info.xyThumbTop + info.xyThumbBottom) / 2};
    POINT end = {start.x, start.y + pixels};
    // Mouse moves and button-up carry client coordinates, but WM_NCLBUTTONDOWN expects screen
    // coordinates, so only the end point is converted.
    ScreenToClient(window, &end);
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    // This call enters the system's tracking loop and returns once the queued button-up ends it.
    // Sent before the two posts, it would have no release to find.
    SendMessageW(window, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(start.x, start.y));
}

// What the vertical scroll callback saw during a drag: code, delta and the thumb afterwards.
struct DragStep {
    int code;
    int value;
    int position;
};

class CompositeDragTest : public CompositeScrollTest {
protected:
    std::vector<DragStep> drag(bool thumbTrack) {
        Args args;
        args.set(Key::enableThumbTrack, thumbTrack ? 1 : 0);
        frame->setValues(args);
        SetScrollPos(frameWindow(), SB_VERT, 0, TRUE);
        std::vector<DragStep> steps;
        // The observer must be in place before the drag, since the callbacks arrive while
        // dragVerticalThumb is still running. It reads the thumb inside the callback to capture
        // the position at each step.
        recorder.observe = [&](const Action& action) {
            steps.push_back(
                {LOWORD(action.event->wParam), action.value, GetScrollPos(frameWindow(), SB_VERT)});
        };
        record();
        dragVerticalThumb(frameWindow(), 60);
        return steps;
    }

    // Returns the first step with this code, or null if there is none. The pointer refers into the
    // caller's vector and is valid only as long as that vector is unchanged.
    static const DragStep* find(const std::vector<DragStep>& steps, int code) {
        for (const DragStep& step : steps) {
            if (step.code == code) {
                return &step;
            }
        }
        return nullptr;
    }
};

TEST_F(CompositeDragTest, WithoutThumbTrackTheBarMovesOnRelease) {
    const std::vector<DragStep> steps = drag(false);
    const DragStep* released = find(steps, SB_THUMBPOSITION);
    ASSERT_NE(released, nullptr);
    for (const DragStep& step : steps) {
        if (step.code == SB_THUMBTRACK) {
            EXPECT_EQ(step.value, 0);
            EXPECT_EQ(step.position, 0);
        }
    }
    // Without at least one tracking step the loop above would pass without checking anything.
    EXPECT_NE(find(steps, SB_THUMBTRACK), nullptr);
    EXPECT_GT(released->position, 0);
    // The release makes the whole move at once: starting from 0, a thumb let go at 40 reports -40.
    EXPECT_EQ(released->value, -released->position);
    EXPECT_EQ(positionOf(frameWindow(), SB_VERT), released->position);
}

TEST_F(CompositeDragTest, WithThumbTrackTheBarFollowsTheThumb) {
    const std::vector<DragStep> steps = drag(true);
    const DragStep* released = find(steps, SB_THUMBPOSITION);
    ASSERT_NE(released, nullptr);
    // A thumb that never moved would satisfy the sum below with 0 on both sides, so real movement
    // is required first.
    ASSERT_GT(released->position, 0);
    int followed = 0;
    for (const DragStep& step : steps) {
        if (step.code == SB_THUMBTRACK) {
            // Downward deltas are negative, so subtracting them adds up the distance: -10 and -15
            // give 25. The tracking steps must cover the full way, leaving 0 for the release.
            followed -= step.value;
        }
    }
    EXPECT_EQ(followed, released->position);
    EXPECT_EQ(released->value, 0);
}

// A scroll-bar control whose view moves its own thumb when its parent asks.
class ScrollBarView : public View, public ScrollBarControl {
public:
    static constexpr int page = 10;
    static constexpr int line = 3;

    ScrollBarView(View* parent, Args& args) : View(parent, L"", args) {}

    // Works on the control's own bar, hence SB_CTL and this view's window, with the steps above in
    // place of the parent's increments.
    int applyScrollCode(Event& event) override {
        return moveScrollThumb(hwnd, SB_CTL, event, page, line, true);
    }
};

TEST_F(CompositeScrollTest, ScrollBarChildMovesItsOwnThumb) {
    Args args;
    args.set(Key::className, L"ScrollBar").set(Key::predefined, 1);
    args.set(Key::style, WS_CHILD | WS_VISIBLE | SBS_VERT);
    args.set(Key::x, 10).set(Key::y, 10).set(Key::width, 20).set(Key::height, 150);
    ScrollBarView scrollBar(frame.get(), args);
    HWND control = scrollBar.getHwnd();
    SetScrollRange(control, SB_CTL, 0, 50, FALSE);
    // The frame's own thumb is put at 40 so that a message wrongly applied to it would show in the
    // last check.
    SetScrollPos(frameWindow(), SB_VERT, 40, FALSE);
    recorder.listen(frame->getCallbacks(), Key::vertScrollCallback, windowSource(control), 1);

    // The control handle in lParam tells the frame that the message belongs to a child. The page
    // step is 10 + 3 = 13 and the line up then leaves 10, reported as -13 and 3.
    SendMessageW(frameWindow(), WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(positionOf(control, SB_CTL), 13);
    SendMessageW(frameWindow(), WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(positionOf(control, SB_CTL), 10);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].value, -13);
    EXPECT_EQ(recorder.calls[1].value, 3);
    EXPECT_EQ(positionOf(frameWindow(), SB_VERT), 40);
}

TEST_F(CompositeScrollTest, OtherChildSendingScrollMessagesMovesNothing) {
    auto child = makeControl(*frame, L"Static", 7);
    SetScrollPos(frameWindow(), SB_VERT, 40, FALSE);
    recorder.listen(frame->getCallbacks(), Key::vertScrollCallback, windowSource(child->getHwnd()));

    SendMessageW(frameWindow(), WM_VSCROLL, SB_PAGEDOWN,
                 reinterpret_cast<LPARAM>(child->getHwnd()));
    ASSERT_EQ(recorder.calls.size(), 1u);
    // A child that is no ScrollBarControl has no thumb to move: its callback still runs once, with
    // a delta of 0, and the frame's own bar stays at 40.
    EXPECT_EQ(recorder.calls[0].value, 0);
    EXPECT_EQ(positionOf(frameWindow(), SB_VERT), 40);
}

} // namespace
} // namespace KAV::Test
