#include "tools/ConsolePassword.h"

#include "foundation/Platform.h"
#include "foundation/StringConverter.h"

#include <cstdio>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace ZipScan {

namespace {

void dropLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
}

} // namespace

#ifdef _WIN32

// The console's own input and output, whatever the standard streams are redirected to. The
// password's bytes are those of the console's code page, as the DOS and Windows tools store them.
bool readConsolePassword(const std::wstring& prompt, std::string& password) {
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    DWORD mode = 0;
    bool console = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode);
    if (console) {
        // Echo goes off before the prompt shows, so nothing typed after it is ever shown.
        SetConsoleMode(input, (mode & ~ENABLE_ECHO_INPUT) | ENABLE_LINE_INPUT);
        DWORD written;
        if (output != INVALID_HANDLE_VALUE) {
            WriteConsoleW(output, prompt.c_str(), static_cast<DWORD>(prompt.size()), &written,
                          nullptr);
        }
        char buffer[512];
        DWORD read = 0;
        console = ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0;
        SetConsoleMode(input, mode);
        password.assign(buffer, console ? read : 0);
        SecureZeroMemory(buffer, sizeof buffer);
        dropLineEnd(password);
        if (output != INVALID_HANDLE_VALUE) {
            WriteConsoleW(output, L"\r\n", 2, &written, nullptr);
        }
    }
    if (input != INVALID_HANDLE_VALUE) {
        CloseHandle(input);
    }
    if (output != INVALID_HANDLE_VALUE) {
        CloseHandle(output);
    }
    return console && !password.empty();
}

#else

// The controlling terminal, whatever the standard streams are redirected to. Echo goes off before
// the prompt shows, so nothing typed after it is ever shown.
bool readConsolePassword(const std::wstring& prompt, std::string& password) {
    int terminal = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (terminal < 0) {
        return false;
    }
    struct termios original;
    bool isTerminal = tcgetattr(terminal, &original) == 0;
    if (isTerminal) {
        struct termios silent = original;
        silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
        silent.c_lflag |= ECHONL;
        tcsetattr(terminal, TCSAFLUSH, &silent);
        std::string text = KAV::toUtf8(prompt);
        isTerminal = write(terminal, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        password.clear();
        char unit;
        while (isTerminal && read(terminal, &unit, 1) == 1 && unit != '\n') {
            password += unit;
        }
        tcsetattr(terminal, TCSAFLUSH, &original);
        dropLineEnd(password);
    }
    close(terminal);
    return isTerminal && !password.empty();
}

#endif

bool readPasswordFile(const std::wstring& path, std::string& password) {
#ifdef _WIN32
    std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(KAV::toUtf8(path).c_str(), "rb");
#endif
    if (file == nullptr) {
        return false;
    }
    password.clear();
    int unit;
    while ((unit = std::fgetc(file)) != EOF && unit != '\n') {
        password += static_cast<char>(unit);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    dropLineEnd(password);
    return !failed;
}

} // namespace ZipScan
