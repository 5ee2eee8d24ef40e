#include "app/ExtractDialog.h"

#include "app/Resources.h"
#include "dialogs/CentreOnOwner.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

namespace KAV {

namespace {

std::wstring itemText(HWND dialog, int id) {
    const HWND item = GetDlgItem(dialog, id);
    // One unit more than the reported length, for the terminator; an empty box still gives a valid
    // one-unit buffer.
    std::vector<wchar_t> text(GetWindowTextLengthW(item) + 1);
    GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
    return text.data();
}

std::wstring errorText(DWORD code) {
    wchar_t text[512] = {};
    // Inserts are ignored because no arguments are passed for them. If the code has no message,
    // the zeroed buffer gives an empty string.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, 512, nullptr);
    return text;
}

bool isFolder(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder the picker chose, or empty when it was cancelled or failed.
std::wstring pickFolder(HWND owner, const std::wstring& start) {
    IFileOpenDialog* picker = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&picker)))) {
        return L"";
    }
    FILEOPENDIALOGOPTIONS options = 0;
    picker->GetOptions(&options);
    // The options are added to the picker's defaults, and FOS_FORCEFILESYSTEM limits the choice to
    // items that have the file system path read below.
    picker->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    IShellItem* folder = nullptr;
    if (!start.empty() &&
        SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
        picker->SetFolder(folder);
        folder->Release();
    }
    std::wstring chosen;
    IShellItem* result = nullptr;
    if (SUCCEEDED(picker->Show(owner)) && SUCCEEDED(picker->GetResult(&result))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            chosen = path;
            CoTaskMemFree(path);
        }
        result->Release();
    }
    picker->Release();
    return chosen;
}

} // namespace

std::wstring ExtractDialog::proposedTarget(const std::wstring& archivePath) {
    const std::size_t slash = archivePath.find_last_of(L"\\/");
    const std::size_t dot = archivePath.find_last_of(L'.');
    // The dot must lie in the last name part and not begin it. D:\x\a.zip gives D:\x\a;
    // D:\v1.2\data has its last dot before the slash and gives "D:\v1.2\data files"; D:\x\.zip,
    // with slash 4 and dot 5, gives "D:\x\.zip files".
    const bool hasExtension =
        dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1);
    return hasExtension ? archivePath.substr(0, dot) : archivePath + L" files";
}

bool ExtractDialog::run(HWND owner, const std::wstring& proposed) {
    target = proposed;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_EXTRACT), owner,
                           dialogProc, reinterpret_cast<LPARAM>(this)) == IDOK;
}

INT_PTR CALLBACK ExtractDialog::dialogProc(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<ExtractDialog*>(lParam)->onInit(dialog);
        return TRUE;
    }
    auto* self = reinterpret_cast<ExtractDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Some messages arrive before WM_INITDIALOG has stored the object, so the pointer can still be
    // null here.
    if (message != WM_COMMAND || self == nullptr) {
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
        if (self->accept(dialog)) {
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_EXTRACT_BROWSE:
        self->browse(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

void ExtractDialog::onInit(HWND dialog) {
    centreOnOwner(dialog);
    SetDlgItemTextW(dialog, IDC_EXTRACT_TARGET, target.c_str());
    CheckDlgButton(dialog, IDC_EXTRACT_SHOW, showWhenDone ? BST_CHECKED : BST_UNCHECKED);
}

bool ExtractDialog::accept(HWND dialog) {
    std::wstring chosen = itemText(dialog, IDC_EXTRACT_TARGET);
    wchar_t full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(chosen.c_str(), MAX_PATH, full, nullptr);
    // When the buffer is too small, GetFullPathNameW returns the size it needs and no path, so a
    // length of MAX_PATH or more is refused like an empty box.
    if (chosen.empty() || length == 0 || length >= MAX_PATH) {
        MessageBoxW(dialog, L"Type the folder to extract to.", L"Extract", MB_ICONWARNING);
        return false;
    }
    const int made = SHCreateDirectoryExW(dialog, full, nullptr);
    // A folder that already exists also comes back as an error code, so the disk decides: an
    // existing folder is accepted, a file of that name is not.
    if (made != ERROR_SUCCESS && !isFolder(full)) {
        const std::wstring text =
            std::wstring(L"Cannot make the folder ") + full + L":\r\n" + errorText(made);
        MessageBoxW(dialog, text.c_str(), L"Extract", MB_ICONERROR);
        return false;
    }
    target = full;
    showWhenDone = IsDlgButtonChecked(dialog, IDC_EXTRACT_SHOW) == BST_CHECKED;
    return true;
}

void ExtractDialog::browse(HWND dialog) {
    std::wstring start = itemText(dialog, IDC_EXTRACT_TARGET);
    // The picker opens in the nearest folder that exists.
    while (!start.empty() && !isFolder(start.c_str())) {
        const std::size_t slash = start.find_last_of(L"\\/");
        // Each round cuts the last part off, so D:\a\b becomes D:\a. Without a slash left the text
        // becomes empty, which ends the loop and leaves the picker its own start folder.
        start = slash == std::wstring::npos ? L"" : start.substr(0, slash);
    }
    const std::wstring chosen = pickFolder(dialog, start);
    if (!chosen.empty()) {
        SetDlgItemTextW(dialog, IDC_EXTRACT_TARGET, chosen.c_str());
    }
}

} // namespace KAV
