// Answers the message boxes of the thread that made it as a person would: a helper thread waits
// for each box to come up, reads it and presses its button.
#pragma once

#include "foundation/Platform.h"

#include <string>
#include <thread>
#include <vector>

namespace KAV::Test {

struct AnsweredBox {
    std::wstring caption;
    std::wstring text;
    // Ids of the buttons shown, in window order.
    std::vector<int> buttons;
};

// One at a time.
class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    ~MessageBoxWatcher();

    // Stops watching and returns every box seen. Boxes are modal, so each one shown by a call
    // that has returned has been answered by then.
    const std::vector<AnsweredBox>& finish();

private:
    void watch();
    void answer(HWND box);
    static LRESULT CALLBACK onActivation(int code, WPARAM wParam, LPARAM lParam);

    HANDLE ready;
    // Set by the watched thread itself: under Wine, a thread that already has windows (OLE makes
    // one) does not see hooks that other threads set later.
    HHOOK hook = nullptr;
    std::thread helper;
    DWORD helperId = 0;
    HWND lastAnswered = nullptr;
    std::vector<AnsweredBox> seen;
};

} // namespace KAV::Test
