#include "entries/EntryRow.h"

namespace KAV {

namespace {

// Bytes of the sort keys made on the stack: the keys of names of about a hundred characters.
constexpr int stackKeyBytes = 512;

bool isDigit(wchar_t character) {
    return character >= L'0' && character <= L'9';
}

} // namespace

std::string makeSortKey(const wchar_t* text) {
    // LCMAP_SORTKEY writes bytes, counted in bytes, through a wide-character pointer.
    alignas(wchar_t) char onStack[stackKeyBytes];
    const int fitted = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text, -1,
                                    reinterpret_cast<wchar_t*>(onStack), stackKeyBytes);
    if (fitted > 0) {
        return std::string(onStack, fitted);
    }
    // Too long for the stack: the key's length first, then the key.
    const int length = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text, -1, nullptr, 0);
    std::string key(length > 0 ? length : 0, '\0');
    if (length > 0) {
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text, -1,
                     reinterpret_cast<wchar_t*>(key.data()), length);
    }
    return key;
}

std::uint64_t parseDateText(const wchar_t* text) {
    // Year, month, day, hour and minute, each with room for two more digits below it.
    static constexpr std::uint64_t fieldScales[] = {100000000, 1000000, 10000, 100, 1};
    std::uint64_t value = 0;
    const wchar_t* cursor = text;
    for (std::uint64_t scale : fieldScales) {
        while (*cursor != L'\0' && !isDigit(*cursor)) {
            ++cursor;
        }
        std::uint64_t field = 0;
        for (; isDigit(*cursor); ++cursor) {
            field = field * 10 + static_cast<std::uint64_t>(*cursor - L'0');
        }
        value += field * scale;
    }
    return value;
}

} // namespace KAV
