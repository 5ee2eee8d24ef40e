// The window that shows a running test or extraction: entries and bytes done, a bar, and Cancel.
// It is modeless, so the main window keeps answering; it reads the job's progress on a timer.
#pragma once

#include "app/ExtractionJob.h"

#include <windows.h>

namespace KAV {

class ProgressDialog {
public:
    // How often the shown progress is brought up to date.
    static constexpr UINT refreshMilliseconds = 100;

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

    HWND dialog = nullptr;
    ExtractionJob* job = nullptr;
};

} // namespace KAV
