// drop-target-probe FOLDER: a window of its own process, titled "KAV drop target", that takes
// dropped files as a folder window would: it copies each dropped file or folder tree into
// FOLDER, then writes FOLDER\done and ends.
#include "services/CDropTarget.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The window accepts OLE drops through CDropTarget, which delivers them to windowProc as a
// WM_OLE_DROP_FILES message. takeDrop then copies each item with copyTree and the quit message
// ends the loop in wmain. It all runs on one thread, and this path has to be set before a drop
// arrives.
std::wstring destination;

void copyTree(const std::wstring& from, const std::wstring& to) {
    const DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CopyFileW(from.c_str(), to.c_str(), FALSE);
        return;
    }
    // A folder that already exists makes this call fail without effect, so the trees merge, and
    // files of the same name are replaced.
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((from + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        // Every folder lists itself and its parent; following either would send the recursion
        // round the same folders again.
        if (name != L"." && name != L"..") {
            copyTree(from + L"\\" + name, to + L"\\" + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void takeDrop(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // The length asked for with a null buffer leaves out the terminator: C:\a.txt gives 8, so
        // 9 characters are needed.
        std::vector<wchar_t> path(DragQueryFileW(drop, index, nullptr, 0) + 1);
        DragQueryFileW(drop, index, path.data(), static_cast<UINT>(path.size()));
        const std::wstring from = path.data();
        // Keeps only the last path component: C:\in\a.txt dropped with destination D:\out lands in
        // D:\out\a.txt.
        copyTree(from, destination + L"\\" + from.substr(from.find_last_of(L'\\') + 1));
    }
    // Created after the loop, so whoever waits for this file does not see it while copying is
    // under way.
    HANDLE done = CreateFileW((destination + L"\\done").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    CloseHandle(done);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == KAV::WM_OLE_DROP_FILES && wParam != 0) {
        takeDrop(reinterpret_cast<HDROP>(wParam));
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_CLOSE) {
        PostQuitMessage(1);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    destination = argv[1];
    // OLE drag and drop works only on a thread initialised this way, so this precedes the
    // registration.
    OleInitialize(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"KavDropTarget";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"KavDropTarget", L"KAV drop target",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500, 300, 200, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    auto* target = new KAV::CDropTarget();
    target->registerOn(window, window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    // The target is withdrawn while its window and OLE still exist.
    target->teardown();
    DestroyWindow(window);
    OleUninitialize();
    return 0;
}
