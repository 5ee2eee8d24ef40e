/*
 * Turns numbers into the words shown to the user: `groupedNumber` places the commas, `counted`
 * adds a noun, and `byteSize` and `scanSummary` build on them.
 */
#include "app/ScanSummary.h"

#include <cwchar>

namespace KAV {

std::wstring counted(std::uint64_t count, const wchar_t* one, const wchar_t* many) {
    return groupedNumber(count) + L" " + (count == 1 ? one : many);
}

std::wstring groupedNumber(std::uint64_t number) {
    std::wstring digits = std::to_wstring(number);
    // Works from the right, so places further left stay valid: 1234567 becomes 1234,567 at place 7
    // and 1,234,567 at place 4.
    for (std::size_t place = digits.size(); place > 3; place -= 3) {
        digits.insert(place - 3, 1, L',');
    }
    return digits;
}

std::wstring byteSize(std::uint64_t bytes) {
    static const wchar_t* const units[] = {L"KB", L"MB", L"GB", L"TB"};
    if (bytes < 1024) {
        return counted(bytes, L"byte", L"bytes");
    }
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Stops at the last unit, so larger sizes stay in TB. 1,572,864 bytes are 1536 KB, then 1.5
    // MB.
    while (value >= 1024 && unit + 1 < sizeof units / sizeof units[0]) {
        value /= 1024;
        ++unit;
    }
    wchar_t text[32];
    std::swprintf(text, sizeof text / sizeof text[0], L"%.1f %ls", value, units[unit]);
    return text;
}

std::wstring scanSummary(int files, int folders, std::uint64_t totalSize, bool incomplete) {
    std::wstring text = counted(files, L"file", L"files") + L", " +
                        counted(folders, L"folder", L"folders") + L", " + byteSize(totalSize);
    if (incomplete) {
        text += L"; ";
        text += incompleteArchiveText;
    }
    return text;
}

} // namespace KAV
