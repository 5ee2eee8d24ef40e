// Whole numbers with the user's digit grouping, as the shell shows sizes ("1,234,567").
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace KAV {

class NumberText {
public:
    // Reads the user's grouping and separators. The format is given in full: with none, Wine's
    // GetNumberFormatEx misreads the grouping "3;0" and adds decimals.
    NumberText();
    NumberText(const NumberText&) = delete;
    NumberText& operator=(const NumberText&) = delete;

    std::wstring format(std::uint64_t number) const;

private:
    wchar_t decimalSeparator[8] = L".";
    wchar_t thousandSeparator[8] = L",";
    NUMBERFMTW numberFormat{};
};

// The NUMBERFMTW grouping for a LOCALE_SGROUPING text: "3;0" is 3, "3;2;0" is 32, and "3",
// which groups the first three digits only, is 30.
UINT groupingOf(const wchar_t* text);

} // namespace KAV
