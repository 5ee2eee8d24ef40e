// Turns narrow text in the ANSI code page (or UTF-8, when asked) into wide text, and wide text
// into UTF-8.
#pragma once

#include "foundation/Object.h"
#include "foundation/String.h"

#include <string>

namespace KAV {

class StringConverter : public Object {
public:
    // False, with `out` untouched, when `text` is null or cannot be converted.
    bool toWide(const char* text, StringT<wchar_t>& out, unsigned codePage = 0);
    // A new[] buffer the caller frees with delete[], or null.
    wchar_t* toWide(const char* text, unsigned codePage = 0);
    // Converts `length` bytes that need not be terminated; the result is terminated.
    wchar_t* toWide(const char* text, int length, unsigned codePage);
};

// The UTF-8 form of `units` units of wide text, or of all of it up to its terminator for -1,
// converted straight into the string returned; empty for null or unconvertible text.
std::string toUtf8(const wchar_t* text, int units = -1);
inline std::string toUtf8(const std::wstring& text) {
    return toUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace KAV
