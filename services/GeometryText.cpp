#include "services/GeometryText.h"

#include "services/FormattedText.h"

#include <cerrno>
#include <cwchar>

namespace KAV {

namespace {

// Reads one decimal int after optional blanks, as %d would; false for anything else, and for a
// number that does not fit an int.
bool readNumber(const wchar_t*& text, int& number) {
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    number = static_cast<int>(value);
    text = end;
    return true;
}

int positiveOr(int value, int fallback) {
    return value > 0 ? value : fallback;
}

} // namespace

void GeometryText::format(int x, int y, int width, int height, wchar_t (&text)[capacity]) {
    formatText(text, capacity, L"%d %d %d %d", x, y, width, height);
}

void GeometryText::parse(const wchar_t* text, int& x, int& y, int& width, int& height) {
    int* numbers[] = {&x, &y, &width, &height};
    for (int* number : numbers) {
        *number = unset;
    }
    for (int* number : numbers) {
        if (text == nullptr || !readNumber(text, *number)) {
            break;
        }
    }
    width = positiveOr(width, defaultWidth);
    height = positiveOr(height, defaultHeight);
}

} // namespace KAV
