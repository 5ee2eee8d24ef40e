#include "zip/ListingLine.h"

#include "zip/DosDateTime.h"

namespace KAV {

std::wstring listingLine(const ZipEntry& entry) {
    wchar_t dateText[dosDateTextSize];
    writeDosDateText(dateText, entry.dosDate, entry.dosTime);
    std::wstring line = printableText(entry.name);
    line += !entry.folder && entry.encrypted() ? L"+ " : L" ";
    line += dateText;
    // An entry whose sizes a cut took away shows none.
    if (!entry.folder && entry.sizesKnown) {
        line += L" ";
        line += std::to_wstring(entry.uncompressedSize);
        line += L"(Bytes)";
    }
    line += L"\n";
    return line;
}

std::wstring printableText(std::wstring text) {
    for (auto& unit : text) {
        if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0)) {
            unit = L'?';
        }
    }
    return text;
}

} // namespace KAV
