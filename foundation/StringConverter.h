// Turns narrow text in the ANSI code page (or UTF-8, when asked) into wide text.
#pragma once

#include "foundation/Object.h"
#include "foundation/String.h"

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

} // namespace KAV
