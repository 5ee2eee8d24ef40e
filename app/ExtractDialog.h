// The Extract dialog: the target folder in an edit box, Browse... for the folder picker, and
// whether the folder is to open in the shell when done. The folder is made on OK.
#pragma once

#include <windows.h>

#include <string>

namespace KAV {

class ExtractDialog {
public:
    // FOLDER\ARCHIVE-NAME beside the archive, as the shell's Extract All proposes.
    static std::wstring proposedTarget(const std::wstring& archivePath);

    // Shows the dialog over `owner` with the target filled in; false when cancelled.
    bool run(HWND owner, const std::wstring& proposed);

    const std::wstring& getTarget() const { return target; }
    bool getShowWhenDone() const { return showWhenDone; }

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void onInit(HWND dialog);
    // Makes the folder named in the box; false, with a box saying why, when it cannot be made.
    bool accept(HWND dialog);
    void browse(HWND dialog);

    std::wstring target;
    bool showWhenDone = false;
};

} // namespace KAV
