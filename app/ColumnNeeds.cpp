#include "app/ColumnNeeds.h"

#include "app/Dpi.h"
#include "entries/EntryMethod.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <unordered_set>

namespace KAV {

namespace {

// At 96 dots per inch: the room a cell's text leaves on its sides (the list draws it a few
// pixels in from the column's edge), and the room a header's margins take beside its title.
constexpr int cellPadding = 12;
constexpr int headerPadding = 12;
// The sort arrow beside the title of the column the list is sorted by.
constexpr int sortArrowRoom = 14;
// A size of eight digits stands for the sizes to come until a scan gives the largest.
constexpr std::uint64_t sampleSize = 99999999;
// 12/28/2026 22:58: every field of two digits, the hour past noon.
constexpr std::uint16_t sampleDosDate = (46 << 9) | (12 << 5) | 28;
constexpr std::uint16_t sampleDosTime = (22 << 11) | (58 << 5);
// The methods with names of their own, AES as the longest of its strengths.
constexpr std::uint16_t namedMethods[] = {0, 8, 9, 12, 14, 93, 95, 98};
constexpr std::uint16_t aesMethod = 99;

std::wstring shellTypeName(const wchar_t* name, DWORD attributes) {
    SHFILEINFOW info{};
    SHGetFileInfoW(name, attributes, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    return info.szTypeName;
}

std::vector<std::wstring> typeTexts(const EntryTable& table) {
    std::vector<std::wstring> texts{shellTypeName(L"folder", FILE_ATTRIBUTE_DIRECTORY),
                                    shellTypeName(L"file.txt", FILE_ATTRIBUTE_NORMAL)};
    // Rows of a kind share their type: each is measured once.
    std::unordered_set<const EntryType*> seen;
    for (int index = 0; index < table.entryCount(); ++index) {
        const EntryType* type = table.entry(index).type.get();
        if (type != nullptr && seen.insert(type).second) {
            texts.push_back(type->name);
        }
    }
    return texts;
}

std::vector<std::wstring> methodTexts() {
    std::vector<std::wstring> texts{methodText(aesMethod, AesStrength::aes256)};
    for (std::uint16_t method : namedMethods) {
        texts.push_back(methodText(method, AesStrength::none));
    }
    return texts;
}

// Eight of each hex digit: the widest of them is the widest CRC.
std::vector<std::wstring> crcTexts() {
    std::vector<std::wstring> texts;
    for (wchar_t digit : std::wstring(L"0123456789ABCDEF")) {
        texts.emplace_back(8, digit);
    }
    return texts;
}

} // namespace

std::vector<std::wstring> widestTexts(int column, const EntryTable& table) {
    switch (column) {
    case EntryTable::encryptionColumn:
        return {L"+"};
    case EntryTable::dateColumn:
        return {DateTimeText().format(sampleDosDate, sampleDosTime)};
    case EntryTable::typeColumn:
        return typeTexts(table);
    case EntryTable::sizeColumn:
        return {NumberText().format(std::max(table.getLargestSize(), sampleSize))};
    case EntryTable::packedColumn:
        return {NumberText().format(std::max(table.getLargestPacked(), sampleSize))};
    case EntryTable::methodColumn:
        return methodTexts();
    case EntryTable::ratioColumn:
        return {L"100%"};
    case EntryTable::crcColumn:
        return crcTexts();
    default:
        return {};
    }
}

int ColumnNeeds::cellNeed(const std::wstring& text) const {
    const int width = static_cast<int>(
        SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    return width + MulDiv(cellPadding, dpi, baseDpi);
}

int ColumnNeeds::headerNeed(int column) const {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    wchar_t title[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = title;
    item.cchTextMax = 64;
    SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
    HDC dc = GetDC(header);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, title, static_cast<int>(wcslen(title)), &extent);
    SelectObject(dc, previous);
    ReleaseDC(header, dc);
    const bool sorted = (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
    return extent.cx + MulDiv(headerPadding + (sorted ? sortArrowRoom : 0), dpi, baseDpi);
}

int ColumnNeeds::need(int column, const EntryTable& table) const {
    int width = headerNeed(column);
    for (const std::wstring& text : widestTexts(column, table)) {
        width = std::max(width, cellNeed(text));
    }
    return width;
}

} // namespace KAV
