// Accelerator tables by name: a key of the table becomes a command of the target window, whatever
// window the key was for; without the table nothing is translated.
#include "frame/Accelerator.h"
#include "tests/window/CompositeTestSupport.h"

namespace KAV::Test {
namespace {

constexpr int refreshCommand = 201;
// Code of the accelerator form of WM_COMMAND, in the high word of wParam.
constexpr WORD acceleratorCode = 1;

class AcceleratorTest : public CompositeWindowTest {
protected:
    void SetUp() override {
        CompositeWindowTest::SetUp();
        frame = makeFrame();
        edit = makeControl(*frame, L"Edit", 3);
        recorder.listen(frame->getCallbacks(), Key::menuCallback, refreshCommand);
    }

    std::unique_ptr<Composite> frame;
    std::unique_ptr<View> edit;
    CallbackRecorder recorder;
};

TEST_F(AcceleratorTest, KeyOfTheTableBecomesACommandOfTheTarget) {
    Accelerator keys(L"FrameKeys");
    ASSERT_NE(keys.getHandle(), nullptr);
    MSG message = keyDown(edit->getHwnd(), VK_F5);
    EXPECT_TRUE(keys.translate(frame->getHwnd(), &message));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(recorder.calls[0].wParam, MAKEWPARAM(refreshCommand, acceleratorCode));
}

TEST_F(AcceleratorTest, KeysOutsideTheTableAndMissingTablesTranslateNothing) {
    Accelerator keys(L"FrameKeys");
    Accelerator missing(L"NoSuchKeys");
    EXPECT_EQ(missing.getHandle(), nullptr);
    MSG otherKey = keyDown(edit->getHwnd(), VK_F6);
    MSG tableKey = keyDown(edit->getHwnd(), VK_F5);
    EXPECT_FALSE(keys.translate(frame->getHwnd(), &otherKey));
    EXPECT_FALSE(missing.translate(frame->getHwnd(), &tableKey));
    EXPECT_TRUE(recorder.calls.empty());
}

} // namespace
} // namespace KAV::Test
