// Writes wide and narrow text to the standard streams with the same bytes on every platform:
// wide text goes out as UTF-8 (or to the console as wide text on Windows), narrow text as it is.
// The standard output is gathered and written in pieces of about 64 KiB, or once a quarter of a
// second has passed since the last piece: under Wine each write to a console costs about a
// millisecond. The standard error is written at once, after what the output has gathered.
#pragma once

#include "foundation/Object.h"

namespace KAV {

class StandardOutput : public Object {
public:
    static void write(const wchar_t* text);
    static void write(const char* text);
    // The same for the standard error stream.
    static void writeError(const wchar_t* text);
    // Writes out what the standard output has gathered; done at exit too.
    static void flush();
};

} // namespace KAV
