/*
 * Queries SHGetFileInfoW by name and attributes alone, without touching the disk; the zeroed
 * structure yields an empty name or index 0 if the call fills in nothing.
 */
#include "tests/entries/ShellAnswers.h"

#include <shellapi.h>

namespace ZipTesting {

std::wstring shellTypeName(const std::wstring& name) {
    SHFILEINFOW info = {};
    SHGetFileInfoW(name.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    return info.szTypeName;
}

int shellIconIndex(const std::wstring& name, DWORD attributes) {
    SHFILEINFOW info = {};
    SHGetFileInfoW(name.c_str(), attributes, &info, sizeof info,
                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    return info.iIcon;
}

} // namespace ZipTesting
