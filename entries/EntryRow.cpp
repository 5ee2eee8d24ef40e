#include "entries/EntryRow.h"

namespace KAV {

namespace {

// Bytes of the sort keys made on the stack: the keys of names of about a hundred characters.
constexpr int stackKeyBytes = 512;

} // namespace

bool precedesByName(const EntryRow& left, const EntryRow& right) {
    const int byName = left.sortKey.compare(right.sortKey);
    return byName != 0 ? byName < 0 : left.directoryIndex < right.directoryIndex;
}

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

} // namespace KAV
