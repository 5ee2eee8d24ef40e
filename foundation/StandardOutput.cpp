#include "foundation/StandardOutput.h"

#include "foundation/Platform.h"
#include "foundation/StringConverter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>

namespace KAV {

namespace {

constexpr std::size_t pieceBytes = 64 * 1024;
constexpr std::chrono::milliseconds longestWait{250};
constexpr unsigned utf8CodePage = 65001;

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
bool writeToConsole(std::FILE* stream, const wchar_t* text, std::size_t length) {
    if (!streamIsConsole(stream)) {
        return false;
    }
    std::fflush(stream);
    DWORD written;
    return WriteConsoleW(GetStdHandle(standardHandleOf(stream)), text,
                         static_cast<DWORD>(length), &written, nullptr) != FALSE;
}
#else
bool streamIsConsole(std::FILE*) {
    return false;
}

bool writeToConsole(std::FILE*, const wchar_t*, std::size_t) {
    return false;
}
#endif

void writeWide(std::FILE* stream, const wchar_t* text, std::size_t length) {
    if (length == 0 || writeToConsole(stream, text, length)) {
        return;
    }
    const std::string bytes = toUtf8(text, static_cast<int>(length));
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

// The standard output's text not yet written: wide for a console, UTF-8 bytes otherwise.
class Gathered {
public:
    void add(const wchar_t* text) {
        const std::lock_guard<std::mutex> hold(lock);
        if (streamIsConsole(stdout)) {
            wide += text;
        } else {
            bytes += toUtf8(text);
        }
        writeWhenDue();
    }

    void add(const char* text) {
        const std::lock_guard<std::mutex> hold(lock);
        if (streamIsConsole(stdout)) {
            wide += toWide(text);
        } else {
            bytes += text;
        }
        writeWhenDue();
    }

    void flush() {
        const std::lock_guard<std::mutex> hold(lock);
        writeOut();
    }

private:
    // Narrow text here is ASCII or UTF-8.
    static std::wstring toWide(const char* text) {
        StringConverter converter;
        StringT<wchar_t> converted;
        if (!converter.toWide(text, converted, utf8CodePage)) {
            return std::wstring();
        }
        return converted.getText();
    }

    void writeWhenDue() {
        registerExit();
        const auto now = std::chrono::steady_clock::now();
        if (bytes.size() + wide.size() * sizeof(wchar_t) >= pieceBytes ||
            now - lastWritten >= longestWait) {
            writeOut();
        }
    }

    void writeOut() {
        writeWide(stdout, wide.data(), wide.size());
        wide.clear();
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        bytes.clear();
        std::fflush(stdout);
        lastWritten = std::chrono::steady_clock::now();
    }

    void registerExit() {
        if (!exitRegistered) {
            exitRegistered = true;
            std::atexit([] { StandardOutput::flush(); });
        }
    }

    std::mutex lock;
    std::wstring wide;
    std::string bytes;
    std::chrono::steady_clock::time_point lastWritten = std::chrono::steady_clock::now();
    bool exitRegistered = false;
};

Gathered& gathered() {
    // Never destroyed, so that the exit's flush finds it whatever the order of teardown.
    static Gathered* const pending = new Gathered;
    return *pending;
}

} // namespace

void StandardOutput::write(const wchar_t* text) {
    if (text != nullptr && *text != 0) {
        gathered().add(text);
    }
}

void StandardOutput::write(const char* text) {
    if (text != nullptr && *text != 0) {
        gathered().add(text);
    }
}

void StandardOutput::writeError(const wchar_t* text) {
    flush();
    if (text != nullptr) {
        writeWide(stderr, text, std::wcslen(text));
        // The C runtime may buffer a redirected error stream: it goes out now, in its place.
        std::fflush(stderr);
    }
}

void StandardOutput::flush() {
    gathered().flush();
}

} // namespace KAV
