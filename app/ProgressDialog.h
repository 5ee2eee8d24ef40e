// The window that shows a running test or extraction: the entry being written, the entries and
// bytes done, a bar, the speed and the time left once they can be told, and Cancel. It is modeless,
// so the main window keeps answering; it reads the job's progress on a timer, so the worker only
// counts.
#pragma once

#include "app/ExtractionJob.h"
#include "controls/Label.h"
#include "extract/ProgressRate.h"

#include <windows.h>

#include <memory>

namespace KAV {

class ProgressDialog {
public:
    // How often the shown progress is brought up to date, and its speed and time left, which
    // would be hard to read if they changed as often.
    static constexpr UINT refreshMilliseconds = 100;
    static constexpr ULONGLONG rateMilliseconds = 500;

    ProgressDialog() = default;
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;
    ~ProgressDialog() { close(); }

    // Shows the dialog over `owner` for the job, which must outlive it.
    void open(HWND owner, ExtractionJob* job, const wchar_t* title);
    void close();
    HWND getHwnd() const { return dialog; }

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void refresh();
    void showRate(const ExtractionProgress& progress);

    HWND dialog = nullptr;
    ExtractionJob* job = nullptr;
    std::unique_ptr<Label> nameLabel;
    std::unique_ptr<Label> countLabel;
    std::unique_ptr<Label> rateLabel;
    ProgressRate rate;
    ULONGLONG rateShown = 0;
};

} // namespace KAV
