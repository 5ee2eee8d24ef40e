#include "tests/services/MessageBoxWatcher.h"

#include "tests/window/WindowText.h"

namespace KAV::Test {

namespace {

constexpr UINT boxActivated = WM_APP + 1;
const wchar_t dialogClass[] = L"#32770";
const wchar_t buttonClass[] = L"Button";
const wchar_t staticClass[] = L"Static";

// The helper of the watcher that lives now; hooks carry no data of their own.
DWORD activeHelperId = 0;

struct BoxParts {
    AnsweredBox* seen;
    HWND firstButton;
};

BOOL CALLBACK readChild(HWND child, LPARAM parts) {
    auto* box = reinterpret_cast<BoxParts*>(parts);
    if (!IsWindowVisible(child)) {
        return TRUE;
    }
    const std::wstring name = className(child);
    if (name == buttonClass) {
        box->seen->buttons.push_back(GetDlgCtrlID(child));
        if (box->firstButton == nullptr) {
            box->firstButton = child;
        }
    } else if (name == staticClass && box->seen->text.empty()) {
        box->seen->text = windowText(child);
    }
    return TRUE;
}

} // namespace

// The hook runs on the watched thread and only rings the helper when a dialog comes up.
MessageBoxWatcher::MessageBoxWatcher() : ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    helper = std::thread(&MessageBoxWatcher::watch, this);
    WaitForSingleObject(ready, INFINITE);
    activeHelperId = helperId;
    hook = SetWindowsHookExW(WH_CBT, onActivation, nullptr, GetCurrentThreadId());
}

MessageBoxWatcher::~MessageBoxWatcher() {
    finish();
    CloseHandle(ready);
}

const std::vector<AnsweredBox>& MessageBoxWatcher::finish() {
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
        hook = nullptr;
        activeHelperId = 0;
    }
    if (helper.joinable()) {
        PostThreadMessageW(helperId, WM_QUIT, 0, 0);
        helper.join();
    }
    return seen;
}

LRESULT CALLBACK MessageBoxWatcher::onActivation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && activeHelperId != 0 &&
        className(reinterpret_cast<HWND>(wParam)) == dialogClass) {
        PostThreadMessageW(activeHelperId, boxActivated, wParam, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs on the helper thread.
void MessageBoxWatcher::watch() {
    helperId = GetCurrentThreadId();
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(ready);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == boxActivated) {
            answer(reinterpret_cast<HWND>(message.wParam));
        }
    }
}

void MessageBoxWatcher::answer(HWND box) {
    if (box == lastAnswered) {
        return;
    }
    // A box is complete once its thread handles messages in its modal loop and it is shown.
    do {
        SendMessageW(box, WM_NULL, 0, 0);
    } while (IsWindow(box) && !IsWindowVisible(box));
    if (!IsWindow(box)) {
        return;
    }
    lastAnswered = box;
    AnsweredBox shown{windowText(box), L"", {}};
    BoxParts parts{&shown, nullptr};
    EnumChildWindows(box, readChild, reinterpret_cast<LPARAM>(&parts));
    seen.push_back(shown);
    if (parts.firstButton != nullptr) {
        SendMessageW(parts.firstButton, BM_CLICK, 0, 0);
    }
}

} // namespace KAV::Test
