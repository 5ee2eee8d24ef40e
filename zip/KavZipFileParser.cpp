#include "zip/KavZipFileParser.h"

#include "controls/ListView.h"
#include "zip/FileInfo.h"
#include "zip/SystemImageList.h"

#include <commctrl.h>

#include <cwchar>
#include <memory>
#include <string>

namespace KAV {

namespace {

const wchar_t folderTypeName[] = L"File Folder";
const wchar_t encryptedMark[] = L"+";

// The text after the last '/', or the whole name when it holds none.
const wchar_t* lastComponent(const wchar_t* name) {
    const wchar_t* slash = std::wcsrchr(name, L'/');
    return slash != nullptr ? slash + 1 : name;
}

std::shared_ptr<const EntryType> typeNamed(const wchar_t* name) {
    return std::make_shared<const EntryType>(EntryType{name, {}});
}

// Sends one item record to the list; the list copies the text before the call returns.
LRESULT sendItem(HWND list, UINT message, LVITEMW& item, const wchar_t* text) {
    item.pszText = const_cast<wchar_t*>(text);
    return SendMessageW(list, message, 0, reinterpret_cast<LPARAM>(&item));
}

} // namespace

KavZipFileParser::KavZipFileParser(ListView* listView, SystemImageList* imageList)
    : listView(listView), imageList(imageList) {}

void KavZipFileParser::onEntry(const wchar_t* name, bool encrypted, const wchar_t* dateText,
                               std::uint64_t uncompressedSize, std::uint64_t compressedSize) {
    const wchar_t* shortName = lastComponent(name);
    FileInfo fileInfo;
    const bool typed = SHGetFileInfoW(shortName, 0, &fileInfo.info, sizeof fileInfo.info,
                                      SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES) != 0;
    EntryRow row;
    row.name = name;
    row.encrypted = encrypted;
    row.dateText = dateText;
    row.type = typeNamed(typed ? fileInfo.info.szTypeName : L"");
    row.iconIndex = imageList->getIconIndex(shortName, FILE_ATTRIBUTE_NORMAL, 0);
    row.uncompressedSize = uncompressedSize;
    row.compressedSize = compressedSize;
    addRow(row);
}

void KavZipFileParser::onFolder(const wchar_t* name, const wchar_t* dateText) {
    EntryRow row;
    row.name = name;
    row.folder = true;
    row.dateText = dateText;
    row.type = typeNamed(folderTypeName);
    row.iconIndex = imageList->getIconIndex(name, FILE_ATTRIBUTE_DIRECTORY, 0);
    addRow(row);
}

// The list belongs to another thread, so every change is sent and waits until that thread has
// made it.
void KavZipFileParser::addRow(const EntryRow& row) {
    HWND list = listView->getHwnd();
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iImage = row.iconIndex;
    item.lParam = row.encrypted ? 1 : 0;
    // The list places the row by its sort order; the cells go to the index it answers.
    const auto index = static_cast<int>(sendItem(list, LVM_INSERTITEMW, item, row.name.c_str()));

    const std::wstring uncompressedSize = std::to_wstring(row.uncompressedSize);
    const std::wstring compressedSize = std::to_wstring(row.compressedSize);
    const wchar_t* cells[] = {row.encrypted ? encryptedMark : L"", row.dateText.c_str(),
                              row.type->name.c_str(), uncompressedSize.c_str(),
                              compressedSize.c_str()};
    // A folder's Size and Packed cells stay empty.
    const int cellCount = row.folder ? 3 : 5;
    LVITEMW cell = {};
    cell.mask = LVIF_TEXT;
    cell.iItem = index;
    for (int subItem = 1; subItem <= cellCount; ++subItem) {
        cell.iSubItem = subItem;
        sendItem(list, LVM_SETITEMW, cell, cells[subItem - 1]);
    }
}

} // namespace KAV
