/*
 * Makes and removes the temporary folders of a run. The first `newFolder` call creates the run's
 * folder with a lock file in it, and each call adds a numbered folder inside; the destructor
 * closes the lock and deletes the whole tree. `removeStale` walks the folders with the same name
 * prefix and uses the lock to tell a run still going from one that is over.
 */
#include "app/RunFolder.h"

namespace KAV {

namespace {

constexpr const wchar_t* lockName = L"\\run.lock";

std::wstring temporaryFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // A length above the buffer means that the path did not fit. The path given ends in a
    // backslash, so names are appended to it directly.
    return length == 0 || length > MAX_PATH ? L"" : folder;
}

void removeFile(const std::wstring& path, DWORD attributes) {
    // DeleteFileW refuses a read-only file, so the attribute is taken off first.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    DeleteFileW(path.c_str());
}

} // namespace

void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                // In a do-while loop this goes on to the condition, so the next entry is still
                // fetched.
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if (isFolder && !isLink) {
                removeTree(path);
            } else if (isFolder) {
                // Removes the link itself; descending would delete files outside the tree.
                RemoveDirectoryW(path.c_str());
            } else {
                removeFile(path, found.dwFileAttributes);
            }
        } while (FindNextFileW(search, &found));
        // An open search keeps the folder in use, so it is closed before the folder is removed.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

RunFolder::~RunFolder() {
    if (lock != INVALID_HANDLE_VALUE) {
        // Closing also deletes the lock file, which was opened to be deleted on close, so it no
        // longer stands in the way of removing the folder.
        CloseHandle(lock);
        removeTree(path);
    }
}

bool RunFolder::make() {
    const std::wstring temporary = temporaryFolder();
    if (temporary.empty()) {
        return false;
    }
    // Process ids are used again by Windows, so the tick count is added to tell runs apart.
    path = temporary + namePrefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64());
    if (!CreateDirectoryW(path.c_str(), nullptr)) {
        return false;
    }
    // Held without sharing for as long as the run lasts: a later start cannot delete it.
    lock = CreateFileW((path + lockName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        // Without its lock the folder cannot be claimed, so it is not kept.
        RemoveDirectoryW(path.c_str());
        return false;
    }
    return true;
}

std::wstring RunFolder::newFolder() {
    if (lock == INVALID_HANDLE_VALUE && !make()) {
        return L"";
    }
    // A folder of its own per call lets files of the same name lie side by side, in "1", "2" and
    // so on.
    const std::wstring folder = path + L"\\" + std::to_wstring(++folders);
    return CreateDirectoryW(folder.c_str(), nullptr) ? folder : L"";
}

void RunFolder::removeStale() {
    const std::wstring temporary = temporaryFolder();
    if (temporary.empty()) {
        return;
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((temporary + namePrefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            continue;
        }
        const std::wstring folder = temporary + found.cFileName;
        // A running program's lock cannot be deleted; a lock that is gone or free is stale.
        const std::wstring lockPath = folder + lockName;
        if (DeleteFileW(lockPath.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) {
            removeTree(folder);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace KAV
