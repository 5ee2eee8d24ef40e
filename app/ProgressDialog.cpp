#include "app/ProgressDialog.h"

#include "app/Resources.h"
#include "app/ScanSummary.h"
#include "dialogs/CentreOnOwner.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace KAV {

namespace {

constexpr UINT_PTR refreshTimer = 1;
// The bar's range: fine enough for a smooth bar, small enough for its 16-bit messages.
constexpr int barSteps = 1000;

} // namespace

void ProgressDialog::open(HWND owner, ExtractionJob* shown, const wchar_t* title) {
    close();
    job = shown;
    dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROGRESS), owner,
                                dialogProc, reinterpret_cast<LPARAM>(this));
    if (dialog == nullptr) {
        return;
    }
    centreOnOwner(dialog);
    SetWindowTextW(dialog, title);
    nameLabel = std::make_unique<Label>(nullptr, GetDlgItem(dialog, IDC_PROGRESS_NAME));
    countLabel = std::make_unique<Label>(nullptr, GetDlgItem(dialog, IDC_PROGRESS_TEXT));
    rateLabel = std::make_unique<Label>(nullptr, GetDlgItem(dialog, IDC_PROGRESS_SPEED));
    rate = ProgressRate();
    rateShown = 0;
    SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, barSteps);
    refresh();
    SetTimer(dialog, refreshTimer, refreshMilliseconds, nullptr);
    ShowWindow(dialog, SW_SHOW);
}

void ProgressDialog::close() {
    if (dialog != nullptr) {
        KillTimer(dialog, refreshTimer);
        nameLabel.reset();
        countLabel.reset();
        rateLabel.reset();
        DestroyWindow(dialog);
        dialog = nullptr;
    }
    job = nullptr;
}

INT_PTR CALLBACK ProgressDialog::dialogProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<ProgressDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr || self->job == nullptr) {
        return FALSE;
    }
    if (message == WM_TIMER && wParam == refreshTimer) {
        self->refresh();
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        self->job->cancel();
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        self->countLabel->setText(L"Cancelling...");
        return TRUE;
    }
    return FALSE;
}

void ProgressDialog::refresh() {
    if (job->isCancelled()) {
        return;
    }
    const ExtractionProgress progress = job->getProgress();
    const std::wstring text = groupedNumber(progress.entriesDone) + L" of " +
                              counted(progress.entryCount, L"entry", L"entries") + L", " +
                              byteSize(progress.bytesDone) + L" of " + byteSize(progress.byteCount);
    countLabel->showText(text);
    // Shown as Windows shows paths, which the label shortens in the middle when it is long.
    std::wstring name = progress.entryName;
    std::replace(name.begin(), name.end(), L'/', L'\\');
    nameLabel->showText(name);
    showRate(progress);
    // By bytes, or by entries when there are none to count.
    const double share =
        progress.byteCount != 0
            ? static_cast<double>(progress.bytesDone) / static_cast<double>(progress.byteCount)
        : progress.entryCount != 0
            ? static_cast<double>(progress.entriesDone) / static_cast<double>(progress.entryCount)
            : 0.0;
    SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(share * barSteps),
                        0);
}

// Each refresh is a sample; the text changes at most every rateMilliseconds.
void ProgressDialog::showRate(const ExtractionProgress& progress) {
    const ULONGLONG now = GetTickCount64();
    rate.add(static_cast<double>(now) / 1000, progress.bytesDone, progress.byteCount);
    if (now - rateShown < rateMilliseconds) {
        return;
    }
    rateShown = now;
    double bytesPerSecond = 0;
    double secondsLeft = 0;
    std::wstring text;
    if (rate.speed(bytesPerSecond)) {
        text = speedText(bytesPerSecond);
        if (rate.timeLeft(secondsLeft)) {
            text += L", " + timeLeftText(secondsLeft);
        }
    }
    rateLabel->showText(text);
}

} // namespace KAV
