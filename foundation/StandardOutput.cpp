#include "foundation/StandardOutput.h"

#include "foundation/Platform.h"
#include "foundation/StringConverter.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace KAV {

namespace {

#ifdef _WIN32
DWORD standardHandleOf(std::FILE* stream) {
    return stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
}

bool isConsole(DWORD standardHandle) {
    HANDLE output = GetStdHandle(standardHandle);
    DWORD mode;
    return output != INVALID_HANDLE_VALUE && output != nullptr && GetConsoleMode(output, &mode);
}

// Asked once per stream: under Wine each asking costs a server round trip.
bool streamIsConsole(std::FILE* stream) {
    if (stream == stderr) {
        static const bool errorIsConsole = isConsole(STD_ERROR_HANDLE);
        return errorIsConsole;
    }
    static const bool outputIsConsole = isConsole(STD_OUTPUT_HANDLE);
    return outputIsConsole;
}

// A console shows wide text as it is; files and pipes get UTF-8, and so does a stream whose
// console has since been replaced by a file.
bool writeToConsole(std::FILE* stream, const wchar_t* text) {
    if (!streamIsConsole(stream)) {
        return false;
    }
    std::fflush(stream);
    DWORD written;
    return WriteConsoleW(GetStdHandle(standardHandleOf(stream)), text,
                         static_cast<DWORD>(std::wcslen(text)), &written, nullptr) != FALSE;
}
#else
bool writeToConsole(std::FILE*, const wchar_t*) {
    return false;
}
#endif

void writeWide(std::FILE* stream, const wchar_t* text) {
    if (text == nullptr || *text == 0 || writeToConsole(stream, text)) {
        return;
    }
    const std::string bytes = toUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

} // namespace

void StandardOutput::write(const wchar_t* text) {
    writeWide(stdout, text);
}

void StandardOutput::write(const char* text) {
    if (text != nullptr) {
        std::fputs(text, stdout);
    }
}

void StandardOutput::writeError(const wchar_t* text) {
    writeWide(stderr, text);
}

} // namespace KAV
