/*
 * Converts in two passes, the first call measuring and the second filling a buffer of that size.
 * The wide overloads funnel into the one taking a length, and failures surface as null, false or
 * an empty string rather than as an error code.
 */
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
    // A length of -1 makes the API read up to the terminator and convert it as well.
    return text == nullptr ? nullptr : toWide(text, -1, codePage);
}

wchar_t* StringConverter::toWide(const char* text, int length, unsigned codePage) {
    if (text == nullptr) {
        return nullptr;
    }
    // MultiByteToWideChar rejects a zero length, so the empty result is built by hand.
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
    // Two bytes "ab" with length 2 need 2 units, and the zero lands at index 2; with -1 the count
    // is 3 and this adds a harmless second zero.
    buffer[written > 0 ? written : 0] = 0;
    return buffer;
}

std::string toUtf8(const wchar_t* text, int units) {
    if (text == nullptr || units == 0) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    // Sized to hold all that the API writes: "ab" with -1 needs 3 bytes, and dropping the
    // terminator leaves 2.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, units, bytes.data(), size, nullptr, nullptr);
    // A whole text's size counts its terminator.
    if (units < 0) {
        bytes.pop_back();
    }
    return bytes;
}

} // namespace KAV
