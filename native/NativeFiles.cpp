// File attributes and wide-path opening for the native build; paths are UTF-8 on this platform.
#include "native/Win32Native.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

std::string toUtf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(size > 0 ? size - 1 : 0);
    return result;
}

} // namespace

DWORD GetFileAttributesW(const wchar_t* path) {
    struct stat status;
    if (path == nullptr || stat(toUtf8(path).c_str(), &status) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// Like the Windows runtime, refuses to open a folder as a file.
std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    std::FILE* file = std::fopen(toUtf8(path).c_str(), toUtf8(mode).c_str());
    struct stat status;
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        errno = EACCES;
        return nullptr;
    }
    return file;
}
