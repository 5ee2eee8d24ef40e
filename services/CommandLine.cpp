#include "services/CommandLine.h"

namespace KAV {

namespace {

constexpr wchar_t quote = L'"';

bool isBlank(wchar_t character) {
    return character == L' ' || character == L'\t';
}

wchar_t* skipBlanks(wchar_t* p) {
    while (isBlank(*p)) {
        ++p;
    }
    return p;
}

bool endsArgument(wchar_t character, bool quoted) {
    return quoted ? character == quote : isBlank(character);
}

} // namespace

CommandLine::CommandLine(const wchar_t* commandLine) : text(L"") {
    text = commandLine;
}

int CommandLine::split(wchar_t** argv, int max) {
    // The text is this object's own heap copy, so cutting it in place is allowed.
    auto* p = const_cast<wchar_t*>(text.getText());
    if (argv == nullptr || max < 1 || *p == 0) {
        return 0;
    }
    int count = 0;
    do {
        p = nextToken(p, &argv[count]);
        ++count;
    } while (count < max && *p != 0);
    return count;
}

// No escapes: a backslash is an ordinary character, also before a double quote.
wchar_t* CommandLine::nextToken(wchar_t* p, wchar_t** token) {
    p = skipBlanks(p);
    bool quoted = *p == quote;
    if (quoted) {
        ++p;
    }
    *token = p;
    while (*p != 0 && !endsArgument(*p, quoted)) {
        ++p;
    }
    if (*p == 0) {
        return p;
    }
    *p = 0;
    return skipBlanks(p + 1);
}

} // namespace KAV
