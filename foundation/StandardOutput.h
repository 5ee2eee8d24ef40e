// Writes wide and narrow text to the standard streams with the same bytes on every platform:
// wide text goes out as UTF-8 (or to the console as wide text on Windows), narrow text as it is.
#pragma once

#include "foundation/Object.h"

namespace KAV {

class StandardOutput : public Object {
public:
    static void write(const wchar_t* text);
    static void write(const char* text);
    // The same for the standard error stream.
    static void writeError(const wchar_t* text);
};

} // namespace KAV
