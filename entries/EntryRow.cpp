#include "entries/EntryRow.h"

namespace KAV {

std::string makeSortKey(const wchar_t* text) {
    const int length = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text, -1, nullptr, 0);
    std::string key(length > 0 ? length : 0, '\0');
    if (length > 0) {
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text, -1,
                     reinterpret_cast<wchar_t*>(key.data()), length);
    }
    return key;
}

} // namespace KAV
