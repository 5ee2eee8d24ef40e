/*
 * Reads the version resource of a file into memory and copies its standard texts out. The
 * constructor settles the path, takes the base name from it and calls readVersionInfo, which loads
 * the block, finds the translation table and asks queryString for one text after another. The
 * table is not copied: translations points into the block that versionInfo owns, so the two must
 * live and change together.
 */
#include "services/FileVersion.h"

#include "foundation/Exception.h"
#include "services/FormattedText.h"

#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>

namespace KAV {

namespace {

constexpr int pathCapacity = 260;
constexpr int subBlockCapacity = 1024;
const char copyFailure[] = "Failed to substitue a string";

// Kept in the order of FileVersion::Field, since readVersionInfo uses one index for both keys and
// values.
const wchar_t* const keys[FileVersion::fieldCount] = {
    L"Comments",     L"CompanyName",    L"FileDescription", L"FileVersion",
    L"InternalName", L"LegalCopyRight", L"LegalTrademarks", L"OriginalFilename",
    L"ProductName",  L"ProductVersion", L"PrivateBuild",    L"SpecialBuild",
};

void copyInto(String& target, const wchar_t* text) {
    if (!target.substitute(text)) {
        throw OutOfMemoryException(copyFailure, 0);
    }
}

// The file name part of `path`; empty when a part of the path is too long to split.
void copyBaseName(const String& path, String& baseName) {
    wchar_t drive[pathCapacity] = {};
    wchar_t folder[pathCapacity] = {};
    wchar_t name[pathCapacity] = {};
    wchar_t extension[pathCapacity] = {};
    if (_wsplitpath_s(path.getText(), drive, pathCapacity, folder, pathCapacity, name, pathCapacity,
                      extension, pathCapacity) != 0) {
        name[0] = L'\0';
    }
    copyInto(baseName, name);
}

// The length of a text of at most `limit` characters that need not be terminated.
std::size_t boundedLength(const wchar_t* text, std::size_t limit) {
    std::size_t length = 0;
    // The limit is tested before the character, so nothing at or beyond it is read.
    while (length < limit && text[length] != L'\0') {
        ++length;
    }
    return length;
}

} // namespace

FileVersion::FileVersion(const wchar_t* path) : baseName(L"") {
    if (path != nullptr) {
        fileName = path;
    } else {
        wchar_t own[pathCapacity] = {};
        // One less than the zeroed buffer holds, so a path that is cut still ends in a terminator.
        GetModuleFileNameW(nullptr, own, pathCapacity - 1);
        copyInto(fileName, own);
    }
    copyBaseName(fileName, baseName);
    readVersionInfo();
}

void FileVersion::readVersionInfo() {
    if (fileName.getText() == nullptr) {
        return;
    }
    const DWORD size = GetFileVersionInfoSizeW(fileName.getText(), nullptr);
    if (size == 0) {
        return;
    }
    // Running out of memory here counts as having no version information, whereas a failed text
    // copy throws.
    versionInfo.reset(new (std::nothrow) BYTE[size]());
    if (versionInfo == nullptr ||
        !GetFileVersionInfoW(fileName.getText(), 0, size, versionInfo.get())) {
        versionInfo.reset();
        return;
    }
    void* table = nullptr;
    UINT bytes = 0;
    if (!VerQueryValueW(versionInfo.get(), L"\\VarFileInfo\\Translation", &table, &bytes)) {
        versionInfo.reset();
        return;
    }
    translations = static_cast<const Translation*>(table);
    // A Translation is two WORDs, 4 bytes, so a table of 8 bytes gives 2 entries.
    translationCount = bytes / sizeof(Translation);
    for (String& value : values) {
        copyInto(value, L"");
    }
    for (int field = 0; field < fieldCount; ++field) {
        queryString(keys[field], values[field]);
    }
}

bool FileVersion::queryString(const wchar_t* key, String& out) {
    if (versionInfo == nullptr || key == nullptr) {
        return false;
    }
    for (unsigned index = 0; index < translationCount; ++index) {
        wchar_t subBlock[subBlockCapacity];
        void* value = nullptr;
        UINT length = 0;
        if (!formatText(subBlock, subBlockCapacity, L"\\StringFileInfo\\%04x%04x\\%ls",
                        translations[index].language, translations[index].codePage, key) ||
            !VerQueryValueW(versionInfo.get(), subBlock, &value, &length)) {
            continue;
        }
        // The value need not be terminated within the length the resource gives it.
        const auto* text = static_cast<const wchar_t*>(value);
        const std::size_t textLength = boundedLength(text, length);
        // An empty text does not end the search; a later translation may still have one.
        if (textLength > 0) {
            copyInto(out, std::wstring(text, textLength).c_str());
            return true;
        }
    }
    return false;
}

const wchar_t* FileVersion::getKey(Field field) {
    return field >= 0 && field < fieldCount ? keys[field] : nullptr;
}

} // namespace KAV
