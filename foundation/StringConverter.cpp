#include "foundation/StringConverter.h"

#include "foundation/Platform.h"

#include <new>

namespace KAV {

bool StringConverter::toWide(const char* text, StringT<wchar_t>& out, unsigned codePage) {
    wchar_t* buffer = toWide(text, codePage);
    if (buffer == nullptr) {
        return false;
    }
    out.attach(buffer);
    return true;
}

wchar_t* StringConverter::toWide(const char* text, unsigned codePage) {
    return text == nullptr ? nullptr : toWide(text, -1, codePage);
}

wchar_t* StringConverter::toWide(const char* text, int length, unsigned codePage) {
    if (text == nullptr) {
        return nullptr;
    }
    if (length == 0) {
        return new (std::nothrow) wchar_t[1]{0};
    }
    int needed = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (needed <= 0) {
        return nullptr;
    }
    // One more unit terminates a source whose length was given without its terminator.
    wchar_t* buffer = new (std::nothrow) wchar_t[needed + 1];
    if (buffer == nullptr) {
        return nullptr;
    }
    int written = MultiByteToWideChar(codePage, 0, text, length, buffer, needed);
    buffer[written > 0 ? written : 0] = 0;
    return buffer;
}

} // namespace KAV
