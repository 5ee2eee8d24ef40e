/*
 * Asks through one task dialog and maps the pressed button's id to a JobCollision. Whatever is not
 * one of the four named buttons, a dialog that failed to open included, counts as cancel, so no
 * file is replaced without a clear answer.
 */
#include "app/CollisionQuestion.h"

#include <commctrl.h>

namespace KAV {

JobCollision askAboutExistingFile(HWND owner, const std::wstring& entryName,
                                  const std::wstring& path) {
    const TASKDIALOG_BUTTON buttons[] = {
        {replaceButton, L"&Replace"},
        {skipButton, L"&Skip"},
        {replaceAllButton, L"Replace &all"},
        {skipAllButton, L"S&kip all"},
    };
    // Both texts stay in named strings because the config holds bare pointers to them until the
    // dialog returns.
    const std::wstring instruction = L"A file named " + entryName + L" is there already.";
    const std::wstring content = L"Replace " + path + L" with the archive's entry?";
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = L"Existing file";
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = content.c_str();
    config.cButtons = sizeof buttons / sizeof buttons[0];
    config.pButtons = buttons;
    // Enter alone leaves the existing file as it is.
    config.nDefaultButton = skipButton;
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
        return JobCollision::cancel;
    }
    switch (pressed) {
    case replaceButton:
        return JobCollision::replace;
    case skipButton:
        return JobCollision::skip;
    case replaceAllButton:
        return JobCollision::replaceAll;
    case skipAllButton:
        return JobCollision::skipAll;
    default:
        return JobCollision::cancel;
    }
}

} // namespace KAV
