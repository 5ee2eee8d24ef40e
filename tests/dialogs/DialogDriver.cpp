/*
 * Works through dialog steps from a 20 ms thread timer, which fires whenever the thread dispatches
 * messages, even in a system dialog's own loop. Each tick enumerates the thread's top-level
 * windows and lets the current step act on the first one it recognises. The timer callback carries
 * no context, so it finds its driver through `activeDriver`; only one driver may therefore live at
 * a time. Too many ticks without progress record a failure, end the list and cancel the open
 * dialogs.
 */
#include "tests/dialogs/DialogDriver.h"

#include "tests/window/WindowTestSupport.h"

namespace KAV::Test {

namespace {

constexpr UINT lookMilliseconds = 20;
// About fifteen seconds; the first Open dialog of a fresh prefix takes a few to appear.
constexpr int patientLooks = 750;
const wchar_t dialogClass[] = L"#32770";

DialogDriver* activeDriver = nullptr;

// A dialog is disabled while a modal box is open over it, so the enabled check makes steps wait
// until that box has closed.
bool isCandidate(HWND window) {
    return className(window) == dialogClass && IsWindowVisible(window) && IsWindowEnabled(window);
}

struct DescendantSearch {
    int id;
    std::wstring className;
    HWND found;
};

BOOL CALLBACK matchDescendant(HWND window, LPARAM search) {
    DescendantSearch& wanted = *reinterpret_cast<DescendantSearch*>(search);
    if (GetWindowLongW(window, GWL_ID) == wanted.id && className(window) == wanted.className) {
        wanted.found = window;
        // Stopping here keeps the first match.
        return FALSE;
    }
    return TRUE;
}

} // namespace

DialogDriver::DialogDriver(std::vector<DialogStep> steps)
    : steps(std::move(steps)), timer(SetTimer(nullptr, 0, lookMilliseconds, onTimer)) {
    activeDriver = this;
}

DialogDriver::~DialogDriver() {
    KillTimer(nullptr, timer);
    activeDriver = nullptr;
}

void CALLBACK DialogDriver::onTimer(HWND, UINT, UINT_PTR, DWORD) {
    // KillTimer does not take back a WM_TIMER that is already queued, so a tick may come after the
    // driver is gone.
    if (activeDriver != nullptr) {
        activeDriver->look();
    }
}

void DialogDriver::look() {
    // A step's action may run a message loop that fires the timer again.
    if (looking || finished()) {
        return;
    }
    looking = true;
    const size_t before = next;
    EnumThreadWindows(GetCurrentThreadId(), offer, reinterpret_cast<LPARAM>(this));
    looksWithoutProgress = next == before ? looksWithoutProgress + 1 : 0;
    if (looksWithoutProgress > patientLooks) {
        ADD_FAILURE() << "no window for step " << next;
        // This makes finished() true, which releases loops waiting on the driver and stops further
        // steps.
        next = steps.size();
        EnumThreadWindows(GetCurrentThreadId(), cancel, 0);
    }
    looking = false;
}

BOOL CALLBACK DialogDriver::offer(HWND window, LPARAM driver) {
    DialogDriver& self = *reinterpret_cast<DialogDriver*>(driver);
    // finished() must be tested first, as it keeps `next` within the list.
    if (self.finished() || !isCandidate(window) || !self.steps[self.next].recognises(window)) {
        return TRUE;
    }
    // The index moves on before the action runs. Ending the enumeration limits each tick to one
    // step, so the next step sees the windows as they are at a later tick.
    self.steps[self.next++].acts(window);
    return FALSE;
}

BOOL CALLBACK DialogDriver::cancel(HWND window, LPARAM) {
    // Disabled dialogs are included, so one waiting behind its message box is cancelled too.
    if (className(window) == dialogClass) {
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
}

std::function<bool(HWND)> titled(const std::wstring& title) {
    return [title](HWND window) { return windowText(window) == title; };
}

std::function<bool(HWND)> ownedByWindowTitled(const std::wstring& title) {
    return [title](HWND window) {
        HWND owner = GetWindow(window, GW_OWNER);
        return owner != nullptr && windowText(owner) == title;
    };
}

HWND findDescendant(HWND window, int id, const std::wstring& className) {
    DescendantSearch search{id, className, nullptr};
    EnumChildWindows(window, matchDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void type(HWND control, const std::wstring& text) {
    for (wchar_t character : text) {
        SendMessageW(control, WM_CHAR, character, 0);
    }
}

void click(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

void press(HWND dialog, int buttonId) {
    click(GetDlgItem(dialog, buttonId));
}

} // namespace KAV::Test
