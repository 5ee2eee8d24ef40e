#include "extract/SystemError.h"

#include "foundation/Platform.h"

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#endif

namespace KAV {

#ifdef _WIN32
std::wstring systemErrorText(SystemErrorCode code) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                  nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message =
        length > 0 ? std::wstring(text, length) : L"system error " + std::to_wstring(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' ')) {
        message.pop_back();
    }
    return message;
}

std::wstring lastSystemError() {
    return systemErrorText(GetLastError());
}
#else
std::wstring systemErrorText(SystemErrorCode code) {
    const char* text = std::strerror(code);
    return std::wstring(text, text + std::strlen(text));
}

std::wstring lastSystemError() {
    return systemErrorText(errno);
}
#endif

} // namespace KAV
