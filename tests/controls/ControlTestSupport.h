// What the control tests share: controls created under a real frame from key lists.
#pragma once

#include "tests/window/CompositeTestSupport.h"

#include <map>
#include <memory>

namespace KAV::Test {

// A control of class `Control` created under `parent` with `create` and the given pairs.
template <class Control>
std::unique_ptr<Control> createControl(View& parent, const Pairs& pairs = {},
                                       const wchar_t* name = L"") {
    Args args;
    fill(args, pairs);
    auto control = std::make_unique<Control>();
    EXPECT_TRUE(control->create(&parent, name, args));
    return control;
}

inline LONG styleOf(const View& view) {
    return GetWindowLongW(view.getHwnd(), GWL_STYLE);
}

inline LONG exStyleOf(const View& view) {
    return GetWindowLongW(view.getHwnd(), GWL_EXSTYLE);
}

struct CreatedStyles {
    LONG style;
    LONG exStyle;
};

// While it lives, remembers the styles that each window of this thread is created with, before
// the control adjusts them (a list view, for one, drops the scroll-bar bits it does not need
// yet). One at a time.
class CreationRecorder {
public:
    CreationRecorder();
    CreationRecorder(const CreationRecorder&) = delete;
    CreationRecorder& operator=(const CreationRecorder&) = delete;
    ~CreationRecorder();

    // The styles `window` was created with; zeros for a window created before the recorder.
    CreatedStyles stylesOf(HWND window) const;

private:
    static LRESULT CALLBACK onHook(int code, WPARAM wParam, LPARAM lParam);

    HHOOK hook;
    std::map<HWND, CreatedStyles> created;
};

// Starts every case with a settled queue and a visible frame to be the controls' parent, and
// a recorder for the frame's callbacks that outlives the controls of the case.
class ControlTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        frame = makeFrame();
    }

    void listen(ArgKey name, const View& control, std::intptr_t tag = 0) {
        recorder.listen(frame->getCallbacks(), name, windowSource(control.getHwnd()), tag);
    }

    std::unique_ptr<Composite> frame;
    CallbackRecorder recorder;
};

} // namespace KAV::Test
