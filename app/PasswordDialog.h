// Asks for the password of an archive's encrypted entries; asked again after a wrong one.
#pragma once

#include <windows.h>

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

    std::wstring prompt;
    std::string* answer = nullptr;
};

} // namespace KAV
