// Asks for the password of an archive's encrypted entries (traditional or AES); asked again after
// a wrong one. "Show password" shows the characters typed in place of the box's dots.
#pragma once

#include "controls/Button.h"
#include "controls/Text.h"

#include <windows.h>

#include <memory>
#include <string>

namespace KAV {

class PasswordDialog {
public:
    // Shows the dialog over `owner`; false when cancelled. The password is given in UTF-8, the
    // typed text wiped from the program's own buffers once converted.
    bool run(HWND owner, const std::wstring& archivePath, bool previousWasWrong,
             std::string& password);

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void start(HWND dialog);
    void showOrHide();

    std::wstring prompt;
    std::string* answer = nullptr;
    // The dialog's own controls, wrapped while it is open.
    std::unique_ptr<Text> passwordBox;
    std::unique_ptr<Button> showBox;
    // What the box shows for each character while the password is hidden.
    wchar_t hiddenCharacter = L'*';
};

} // namespace KAV
