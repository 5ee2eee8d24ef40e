// File attributes and wide-path opening for the native build; paths are UTF-8 on this platform.
#include "native/Win32Native.h"

#include <cwchar>
#include <string>
#include <sys/stat.h>

namespace {

// The UTF-8 form of a wide text, written into `buffer` in one conversion. The buffers are kept per
// thread and keep their room from call to call, so that a call costs no allocation.
const char* toUtf8(const wchar_t* text, std::string& buffer) {
    // No unit of wide text takes more than four bytes.
    std::size_t room = 4 * std::wcslen(text) + 1;
    buffer.resize(room);
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, &buffer[0], static_cast<int>(room),
                                   nullptr, nullptr);
    buffer.resize(size > 0 ? static_cast<std::size_t>(size) - 1 : 0);
    return buffer.c_str();
}

thread_local std::string pathBuffer;
thread_local std::string modeBuffer;

} // namespace

DWORD GetFileAttributesW(const wchar_t* path) {
    struct stat status;
    if (path == nullptr || stat(toUtf8(path, pathBuffer), &status) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// Unlike the Windows runtime, opens a folder too; the scanner finds it is no regular file when it
// asks for the length, one system call fewer on every load.
std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    return std::fopen(toUtf8(path, pathBuffer), toUtf8(mode, modeBuffer));
}
