// The default layout manager over real child windows.
#include "tests/window/CompositeTestSupport.h"
#include "window/LayoutManager.h"

namespace KAV::Test {
namespace {

// Every case starts with a frame and two visible children that differ in x, so a layout that moved
// just one of them would show.
class DefaultLayoutTest : public CompositeWindowTest {
protected:
    void SetUp() override {
        CompositeWindowTest::SetUp();
        frame = makeFrame();
        first = makeChild(5);
        second = makeChild(60);
    }

    std::unique_ptr<View> makeChild(int x) {
        Args args;
        args.set(Key::style, WS_CHILD | WS_VISIBLE);
        args.set(Key::x, x).set(Key::y, 5).set(Key::width, 40).set(Key::height, 30);
        return std::make_unique<View>(frame.get(), L"", args);
    }

    // Declared before the children so that it is destroyed after them.
    std::unique_ptr<Composite> frame;
    std::unique_ptr<View> first;
    std::unique_ptr<View> second;
};

// Views are not tiled: both get the same rectangle. The second call uses an origin other than 0, 0
// to show that x and y are passed on and that layout can be repeated.
TEST_F(DefaultLayoutTest, EveryViewGetsTheWholeRectangle) {
    DefaultLayout layout;
    layout.add(first.get());
    layout.add(second.get());
    layout.layout(0, 0, 300, 200);
    EXPECT_EQ(geometryOf(*first), (Rectangle{0, 0, 300, 200}));
    EXPECT_EQ(geometryOf(*second), (Rectangle{0, 0, 300, 200}));

    layout.layout(7, 9, 50, 60);
    EXPECT_EQ(geometryOf(*second), (Rectangle{7, 9, 50, 60}));
}

// A null view is not counted, whether it comes first or after a real one, and a later layout still
// works.
TEST_F(DefaultLayoutTest, NullViewIsIgnored) {
    DefaultLayout layout;
    layout.add(nullptr);
    EXPECT_EQ(layout.getCount(), 0);
    layout.add(first.get());
    layout.add(nullptr);
    EXPECT_EQ(layout.getCount(), 1);
    layout.layout(0, 0, 120, 80);
    EXPECT_EQ(geometryOf(*first), (Rectangle{0, 0, 120, 80}));
}

TEST_F(DefaultLayoutTest, PreferredSizeIsFixed) {
    DefaultLayout layout;
    layout.add(first.get());
    // The proposed width and height do not affect the answer, which is written into `out` and
    // returned by reference.
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{640, 480}}) {
        Dimension out(1, 1);
        Dimension& answer = layout.getPreferredSize(out, width, height);
        EXPECT_EQ(&answer, &out);
        EXPECT_EQ(out.width, DefaultLayout::preferredSize);
        EXPECT_EQ(out.height, DefaultLayout::preferredSize);
    }
}

// The layout does not own its views: after it is gone, their windows still exist, can be looked up
// and can be moved.
TEST_F(DefaultLayoutTest, DestroyingTheLayoutLeavesTheViewsAlive) {
    auto layout = std::make_unique<DefaultLayout>();
    layout->add(first.get());
    layout->add(second.get());
    layout.reset();
    EXPECT_TRUE(IsWindow(first->getHwnd()));
    EXPECT_EQ(View::lookup(second->getHwnd()), second.get());
    first->setGeometry(1, 2, 30, 40, TRUE);
    EXPECT_EQ(geometryOf(*first), (Rectangle{1, 2, 30, 40}));
}

} // namespace
} // namespace KAV::Test
