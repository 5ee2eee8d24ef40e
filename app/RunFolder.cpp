#include "app/RunFolder.h"

#include <cwchar>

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
    if (lock == INVALID_HANDLE_VALUE) {
        return;
    }
    CloseHandle(lock);
    // The lock goes with its last handle: while another process holds it, so is the folder held.
    if (GetFileAttributesW((path + lockName).c_str()) == INVALID_FILE_ATTRIBUTES) {
        removeTree(path);
    }
}

bool RunFolder::make() {
    const std::wstring temporary = temporaryFolder();
    if (temporary.empty()) {
        return false;
    }
    // A run makes one folder of its own and one for each archive it hands to another viewer.
    static unsigned made = 0;
    path = temporary + namePrefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++made);
    if (!CreateDirectoryW(path.c_str(), nullptr)) {
        return false;
    }
    // Held without sharing for as long as the run lasts: a later start cannot delete it.
    lock = CreateFileW((path + lockName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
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

HANDLE RunFolder::inheritableLock() {
    SetHandleInformation(lock, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return lock;
}

void RunFolder::release() {
    if (lock != INVALID_HANDLE_VALUE) {
        CloseHandle(lock);
    }
    lock = INVALID_HANDLE_VALUE;
    path.clear();
}

bool RunFolder::adopt(const std::wstring& file, HANDLE inheritedLock) {
    const std::wstring runs = temporaryFolder() + namePrefix;
    if (runs.size() == std::wcslen(namePrefix) || file.size() <= runs.size() ||
        CompareStringOrdinal(file.c_str(), static_cast<int>(runs.size()), runs.c_str(),
                             static_cast<int>(runs.size()), TRUE) != CSTR_EQUAL) {
        return false;
    }
    // The run's part of the name, as `make` writes it: digits and dashes, then the separator.
    const std::size_t end = file.find_first_not_of(L"0123456789-", runs.size());
    if (end == runs.size() || end == std::wstring::npos || file[end] != L'\\') {
        return false;
    }
    path = file.substr(0, end);
    lock = inheritedLock;
    // The viewer that made the folder used its first subfolder.
    folders = 1;
    return true;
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
