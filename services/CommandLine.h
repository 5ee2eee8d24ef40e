// The program's command line, cut in place into an argument vector.
#pragma once

#include "foundation/Object.h"
#include "foundation/String.h"

namespace KAV {

class CommandLine : public Object {
public:
    // Null keeps the empty text. Throws OutOfMemoryException when the text cannot be copied.
    explicit CommandLine(const wchar_t* commandLine);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Stores at most `max` argument pointers into the text and returns how many. Cuts the text,
    // so it is meant to be called once; the pointers live as long as this object.
    int split(wchar_t** argv, int max);
    // Ends the argument that starts at or after `p` and stores its start in `token`; returns
    // where the next argument starts, or the terminator.
    wchar_t* nextToken(wchar_t* p, wchar_t** token);

private:
    String text;
};

} // namespace KAV
