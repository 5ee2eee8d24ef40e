#include "services/FormattedText.h"

#include <cstdarg>
#include <cwchar>

namespace KAV {

bool formatText(wchar_t* buffer, std::size_t size, const wchar_t* format, ...) {
    if (buffer == nullptr || size == 0) {
        return false;
    }
    std::va_list arguments;
    va_start(arguments, format);
    const int written = std::vswprintf(buffer, size, format, arguments);
    va_end(arguments);
    // Runtimes differ in what a cut leaves behind, so the terminator is written here.
    buffer[size - 1] = L'\0';
    return written >= 0 && static_cast<std::size_t>(written) < size;
}

} // namespace KAV
