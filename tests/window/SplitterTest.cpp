// The splitter between two real views: its placement of them within the minimums, dragged by
// mouse messages on its bar, followed through a frame's layout manager, and scaled for DPI.
#include "window/Splitter.h"
#include "tests/window/CompositeTestSupport.h"
#include "window/LayoutManager.h"

namespace KAV::Test {
namespace {

constexpr int frameWidth = 400;
constexpr int frameHeight = 300;
constexpr int barY = 100;

class SplitterTest : public CompositeWindowTest {
protected:
    void SetUp() override {
        CompositeWindowTest::SetUp();
        frame = makeFrame();
        left = makeChild();
        right = makeChild();
        Args args;
        ASSERT_TRUE(splitter.create(frame.get(), L"", args));
        splitter.setViews(left.get(), right.get());
        splitter.setPosition(150);
        recorder.listen(frame->getCallbacks(), Key::dragFinishedCallback,
                        windowSource(splitter.getHwnd()), 4);
        splitter.layout(0, 0, frameWidth, frameHeight);
        pressedAt = geometryOf(splitter).x;
    }

    std::unique_ptr<View> makeChild() {
        Args args;
        args.set(Key::style, WS_CHILD | WS_VISIBLE | WS_BORDER);
        args.set(Key::width, 40).set(Key::height, 30);
        return std::make_unique<View>(frame.get(), L"", args);
    }

    // Presses the button on the bar, moves the mouse by each of the steps in turn from there,
    // and lets go after the last; each message is handled before the next is made.
    void drag(std::initializer_list<int> steps) {
        const int grab = 2;
        post(WM_LBUTTONDOWN, MK_LBUTTON, grab);
        for (int step : steps) {
            post(WM_MOUSEMOVE, MK_LBUTTON, grab + step);
        }
        post(WM_LBUTTONUP, 0, grab + (steps.size() > 0 ? *(steps.end() - 1) : 0));
    }

    // The message for the point `x` pixels right of the bar's left edge when the button went
    // down, in the bar's client coordinates where the bar is now, as the system gives them.
    void post(UINT message, WPARAM keys, int x) {
        const int barLeft = geometryOf(splitter).x;
        const int shift = message == WM_LBUTTONDOWN ? 0 : barLeft - pressedAt;
        if (message == WM_LBUTTONDOWN) {
            pressedAt = barLeft;
        }
        PostMessageW(splitter.getHwnd(), message, keys, MAKELPARAM(x - shift, barY));
        drainMessages();
    }

    std::unique_ptr<Composite> frame;
    std::unique_ptr<View> left;
    std::unique_ptr<View> right;
    Splitter splitter;
    CallbackRecorder recorder;
    int pressedAt = 0;
};

TEST_F(SplitterTest, PlacesTheLeftViewTheBarAndTheRightViewSideBySide) {
    EXPECT_EQ(geometryOf(*left), (Rectangle{0, 0, 150, frameHeight}));
    EXPECT_EQ(geometryOf(splitter), (Rectangle{150, 0, 5, frameHeight}));
    EXPECT_EQ(geometryOf(*right), (Rectangle{155, 0, 245, frameHeight}));

    splitter.layout(10, 20, 300, 100);
    EXPECT_EQ(geometryOf(*left), (Rectangle{10, 20, 150, 100}));
    EXPECT_EQ(geometryOf(*right), (Rectangle{165, 20, 145, 100}));
}

TEST_F(SplitterTest, PositionStaysWithinTheMinimumOnEachSide) {
    const struct {
        const char* label;
        int wanted;
        int width;
        int placed;
    } cases[] = {
        {"within", 200, frameWidth, 200},
        {"left of the minimum", 10, frameWidth, 60},
        {"negative", -40, frameWidth, 60},
        {"right of the minimum", 390, frameWidth, frameWidth - 5 - 60},
        {"no room for both minimums: the left keeps its own", 100, 90, 60},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        splitter.setPosition(testCase.wanted);
        splitter.layout(0, 0, testCase.width, frameHeight);
        EXPECT_EQ(splitter.getPosition(), testCase.placed);
        EXPECT_EQ(geometryOf(*left).width, testCase.placed);
        EXPECT_EQ(geometryOf(splitter).x, testCase.placed);
    }
}

TEST_F(SplitterTest, DraggingTheBarMovesTheBoundaryAndReportsIt) {
    drag({20, 50});
    EXPECT_EQ(splitter.getPosition(), 200);
    EXPECT_EQ(geometryOf(*left), (Rectangle{0, 0, 200, frameHeight}));
    EXPECT_EQ(geometryOf(splitter), (Rectangle{200, 0, 5, frameHeight}));
    EXPECT_EQ(geometryOf(*right), (Rectangle{205, 0, 195, frameHeight}));
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].tag, 4);
    EXPECT_EQ(recorder.calls[0].value, 200);

    drag({-30});
    EXPECT_EQ(splitter.getPosition(), 170);
    EXPECT_EQ(geometryOf(*right), (Rectangle{175, 0, 225, frameHeight}));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].value, 170);
}

TEST_F(SplitterTest, DraggingStopsAtTheMinimums) {
    drag({-50, -500});
    EXPECT_EQ(splitter.getPosition(), 60);
    EXPECT_EQ(geometryOf(*left).width, 60);
    drag({1000});
    EXPECT_EQ(splitter.getPosition(), frameWidth - 5 - 60);
    EXPECT_EQ(geometryOf(*right), (Rectangle{frameWidth - 60, 0, 60, frameHeight}));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].value, frameWidth - 5 - 60);
}

TEST_F(SplitterTest, WithoutTheButtonOrAfterTheCaptureIsLostTheMouseMovesNothing) {
    post(WM_MOUSEMOVE, 0, 40);
    EXPECT_EQ(splitter.getPosition(), 150);

    post(WM_LBUTTONDOWN, MK_LBUTTON, 2);
    EXPECT_EQ(GetCapture(), splitter.getHwnd());
    ReleaseCapture();
    drainMessages();
    post(WM_MOUSEMOVE, MK_LBUTTON, 40);
    post(WM_LBUTTONUP, 0, 40);
    EXPECT_EQ(splitter.getPosition(), 150);
    EXPECT_EQ(geometryOf(*left).width, 150);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SplitterTest, TheFramesLayoutManagerResizesBothViews) {
    DefaultLayout layout;
    layout.add(&splitter);
    frame->setLayoutManager(&layout);
    SetWindowPos(frame->getHwnd(), nullptr, 0, 0, 600, 250, SWP_NOMOVE | SWP_NOZORDER);
    drainMessages();
    RECT client = {};
    GetClientRect(frame->getHwnd(), &client);
    EXPECT_EQ(geometryOf(*left), (Rectangle{0, 0, 150, client.bottom}));
    EXPECT_EQ(geometryOf(*right), (Rectangle{155, 0, client.right - 155, client.bottom}));

    // Narrower than the left view leaves: the boundary gives way to the right minimum.
    SetWindowPos(frame->getHwnd(), nullptr, 0, 0, 180, 250, SWP_NOMOVE | SWP_NOZORDER);
    drainMessages();
    GetClientRect(frame->getHwnd(), &client);
    EXPECT_EQ(geometryOf(*right).width, 60);
    EXPECT_EQ(geometryOf(*left).width, client.right - 65);
    frame->setLayoutManager(nullptr);
}

TEST_F(SplitterTest, SizesScaleWithTheDpi) {
    splitter.setDpi(144);
    EXPECT_EQ(splitter.getBarWidth(), 8);
    EXPECT_EQ(splitter.getMinimumWidth(), 90);
    EXPECT_EQ(splitter.getPosition(), 225);
    splitter.layout(0, 0, frameWidth, frameHeight);
    EXPECT_EQ(geometryOf(splitter), (Rectangle{225, 0, 8, frameHeight}));
    EXPECT_EQ(geometryOf(*right).x, 233);

    drag({-500});
    EXPECT_EQ(splitter.getPosition(), 90);

    splitter.setDpi(96);
    EXPECT_EQ(splitter.getBarWidth(), 5);
    EXPECT_EQ(splitter.getPosition(), 60);
}

TEST_F(SplitterTest, TheBarShowsTheWestEastCursor) {
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(splitter.getHwnd(), GCLP_HCURSOR)),
              LoadCursorW(nullptr, IDC_SIZEWE));
}

} // namespace
} // namespace KAV::Test
