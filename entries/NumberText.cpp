/*
 * Formats whole numbers by the user's locale. The constructor reads the locale once into a
 * NUMBERFMTW, and each call to format passes that to the system. The structure points at the
 * separator arrays inside the same object, so a plain copy would point into the object it came
 * from.
 */
#include "entries/NumberText.h"

#include <cwchar>

namespace KAV {

namespace {

constexpr int groupingCapacity = 16;
constexpr int textCapacity = 64;

} // namespace

// Runs the digits together, then settles the closing zero: "3;2;0" is read as 320 and, as it ends
// in ";0", cut to 32, while "3" is read as 3 and becomes 30. An empty text gives 0, which means no
// grouping.
UINT groupingOf(const wchar_t* text) {
    UINT grouping = 0;
    for (const wchar_t* cursor = text; *cursor != L'\0'; ++cursor) {
        if (*cursor >= L'0' && *cursor <= L'9') {
            grouping = grouping * 10 + static_cast<UINT>(*cursor - L'0');
        }
    }
    const std::size_t length = std::wcslen(text);
    const bool repeats = length >= 2 && text[length - 2] == L';' && text[length - 1] == L'0';
    return repeats ? grouping / 10 : grouping * 10;
}

NumberText::NumberText() {
    wchar_t grouping[groupingCapacity] = L"3;0";
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SGROUPING, grouping, groupingCapacity);
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimalSeparator,
                    sizeof decimalSeparator / sizeof decimalSeparator[0]);
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, thousandSeparator,
                    sizeof thousandSeparator / sizeof thousandSeparator[0]);
    numberFormat.NumDigits = 0;
    numberFormat.LeadingZero = 1;
    numberFormat.Grouping = groupingOf(grouping);
    numberFormat.lpDecimalSep = decimalSeparator;
    numberFormat.lpThousandSep = thousandSeparator;
    numberFormat.NegativeOrder = 1;
}

std::wstring NumberText::format(std::uint64_t number) const {
    const std::wstring digits = std::to_wstring(number);
    wchar_t text[textCapacity];
    const int length = GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &numberFormat,
                                         text, textCapacity);
    // The length counts the terminator, hence the 1 taken off. A length of 0 means the call
    // failed, and the digits go out ungrouped.
    return length > 0 ? std::wstring(text, length - 1) : digits;
}

} // namespace KAV
