#include "app/PasswordDialog.h"

#include "app/Resources.h"
#include "dialogs/CentreOnOwner.h"
#include "foundation/StringConverter.h"

#include <vector>

namespace KAV {

namespace {

// The edit box's text in UTF-8; every copy of it in the program's memory is wiped.
std::string takePassword(HWND edit) {
    std::vector<wchar_t> typed(GetWindowTextLengthW(edit) + 1);
    GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()));
    // The last place holds the null, which is not part of the password.
    const int units = static_cast<int>(typed.size()) - 1;
    std::string password = toUtf8(typed.data(), units);
    SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
    SetWindowTextW(edit, L"");
    return password;
}

} // namespace

bool PasswordDialog::run(HWND owner, const std::wstring& archivePath, bool previousWasWrong,
                         std::string& password) {
    const std::size_t slash = archivePath.find_last_of(L"\\/");
    const std::wstring name =
        slash == std::wstring::npos ? archivePath : archivePath.substr(slash + 1);
    prompt = previousWasWrong ? L"The password was wrong. Type the password of " + name + L":"
                              : L"Entries of " + name + L" are encrypted. Type its password:";
    answer = &password;
    const bool given = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PASSWORD),
                                       owner, dialogProc, reinterpret_cast<LPARAM>(this)) == IDOK;
    passwordBox.reset();
    showBox.reset();
    return given;
}

void PasswordDialog::start(HWND dialog) {
    SetDlgItemTextW(dialog, IDC_PASSWORD_PROMPT, prompt.c_str());
    passwordBox = std::make_unique<Text>(nullptr, GetDlgItem(dialog, IDC_PASSWORD_TEXT));
    showBox = std::make_unique<Button>(nullptr, GetDlgItem(dialog, IDC_PASSWORD_SHOW));
    hiddenCharacter = passwordBox->passwordCharacter();
    SetFocus(passwordBox->getHwnd());
}

void PasswordDialog::showOrHide() {
    passwordBox->setPasswordCharacter(showBox->isChecked() ? L'\0' : hiddenCharacter);
}

INT_PTR CALLBACK PasswordDialog::dialogProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        centreOnOwner(dialog);
        reinterpret_cast<PasswordDialog*>(lParam)->start(dialog);
        // The focus is set here, not by the dialog manager.
        return FALSE;
    }
    auto* self = reinterpret_cast<PasswordDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message != WM_COMMAND || self == nullptr) {
        return FALSE;
    }
    if (LOWORD(wParam) == IDC_PASSWORD_SHOW && HIWORD(wParam) == BN_CLICKED) {
        self->showOrHide();
        return TRUE;
    }
    if (LOWORD(wParam) == IDOK) {
        *self->answer = takePassword(GetDlgItem(dialog, IDC_PASSWORD_TEXT));
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        takePassword(GetDlgItem(dialog, IDC_PASSWORD_TEXT));
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace KAV
