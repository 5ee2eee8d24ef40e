// Answers the message boxes of the thread that made it as a person would: a helper thread waits
// for each box to be shown, reads it and presses its button.
#pragma once

#include "foundation/Platform.h"

#include <string>
#include <thread>
#include <vector>

namespace KAV::Test {

struct MessageBoxSeen {
    std::wstring caption;
    std::wstring text;
    // Ids of the buttons shown, in window order.
    std::vector<int> buttons;
};

class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    ~MessageBoxWatcher();

    // Stops watching and returns every box seen. Boxes are modal, so each one shown by a call
    // that has returned has been answered by then.
    const std::vector<MessageBoxSeen>& finish();

private:
    void watch(DWORD watchedThread);
    void answer(HWND box);
    static void CALLBACK onCreate(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD,
                                  DWORD);

    HANDLE ready;
    std::thread helper;
    DWORD helperId = 0;
    std::vector<MessageBoxSeen> seen;
};

std::wstring windowText(HWND window);

} // namespace KAV::Test
