#include "tests/services/MessageBoxWatcher.h"

namespace KAV::Test {

namespace {

constexpr UINT boxCreated = WM_APP + 1;
const wchar_t dialogClass[] = L"#32770";
const wchar_t buttonClass[] = L"Button";
const wchar_t staticClass[] = L"Static";

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

struct BoxParts {
    MessageBoxSeen* seen;
    HWND firstButton;
};

BOOL CALLBACK readChild(HWND child, LPARAM parts) {
    auto* box = reinterpret_cast<BoxParts*>(parts);
    if (!IsWindowVisible(child)) {
        return TRUE;
    }
    const std::wstring name = classOf(child);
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

MessageBoxWatcher::MessageBoxWatcher() : ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    helper = std::thread(&MessageBoxWatcher::watch, this, GetCurrentThreadId());
    WaitForSingleObject(ready, INFINITE);
}

MessageBoxWatcher::~MessageBoxWatcher() {
    finish();
    CloseHandle(ready);
}

const std::vector<MessageBoxSeen>& MessageBoxWatcher::finish() {
    if (helper.joinable()) {
        PostThreadMessageW(helperId, WM_QUIT, 0, 0);
        helper.join();
    }
    return seen;
}

// Runs on the helper thread: the hook reports every window the watched thread creates.
void MessageBoxWatcher::watch(DWORD watchedThread) {
    helperId = GetCurrentThreadId();
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, onCreate,
                        GetCurrentProcessId(), watchedThread, WINEVENT_OUTOFCONTEXT);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(ready);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == boxCreated) {
            answer(reinterpret_cast<HWND>(message.wParam));
        }
        DispatchMessageW(&message);
    }
    UnhookWinEvent(hook);
}

void CALLBACK MessageBoxWatcher::onCreate(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG,
                                          DWORD, DWORD) {
    if (object == OBJID_WINDOW && classOf(window) == dialogClass) {
        PostThreadMessageW(GetCurrentThreadId(), boxCreated, reinterpret_cast<WPARAM>(window), 0);
    }
}

void MessageBoxWatcher::answer(HWND box) {
    // A box is complete once its thread handles messages in its modal loop and it is shown.
    do {
        SendMessageW(box, WM_NULL, 0, 0);
    } while (IsWindow(box) && !IsWindowVisible(box));
    if (!IsWindow(box)) {
        return;
    }
    MessageBoxSeen shown{windowText(box), L"", {}};
    BoxParts parts{&shown, nullptr};
    EnumChildWindows(box, readChild, reinterpret_cast<LPARAM>(&parts));
    seen.push_back(shown);
    if (parts.firstButton != nullptr) {
        SendMessageW(parts.firstButton, BM_CLICK, 0, 0);
    }
}

std::wstring windowText(HWND window) {
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

} // namespace KAV::Test
