/*
 * Gives rows their type name and icon index, asking the shell at the first entry of each kind and
 * answering from a map after that. Rows of one kind share a single EntryType, so its text and sort
 * key exist once. Files and folders have separate maps because the same extension means a
 * different type and icon for each.
 */
#include "entries/ShellTypeCache.h"

#include "entries/FileInfo.h"
#include "entries/SystemImageList.h"

#include <cwchar>

namespace KAV {

namespace {

const wchar_t folderTypeName[] = L"File Folder";

// The cache key: from the last '.' of the last component on, or empty. Two names with the same
// key have the same extension for the shell too.
std::wstring extensionKey(const wchar_t* component) {
    // The dot stays in the key, so "a." gives "." and "a" gives an empty key. Case counts: ".TXT"
    // and ".txt" are two keys, each asked for once.
    const wchar_t* dot = std::wcsrchr(component, L'.');
    return dot != nullptr ? std::wstring(dot) : std::wstring();
}

// Without this, the last component of "docs/v1.2/" would be empty and all folders written with a
// closing slash would share one key; with it the key is ".2".
std::wstring withoutTrailingSlashes(const wchar_t* name) {
    std::wstring text = name;
    while (!text.empty() && text.back() == L'/') {
        text.pop_back();
    }
    return text;
}

} // namespace

const wchar_t* lastNameComponent(const wchar_t* name) {
    const wchar_t* slash = std::wcsrchr(name, L'/');
    return slash != nullptr ? slash + 1 : name;
}

std::shared_ptr<const EntryType> ShellTypeCache::makeType(const wchar_t* name) {
    return std::make_shared<const EntryType>(EntryType{name, makeSortKey(name)});
}

void ShellTypeCache::describeFile(const wchar_t* lastComponent, EntryRow& row) {
    // One lookup both finds and inserts: `added` is true for a new key, whose empty Kind must be
    // filled before the row takes its values.
    auto [place, added] = files.try_emplace(extensionKey(lastComponent));
    Kind& kind = place->second;
    if (added) {
        FileInfo info;
        const bool found = SHGetFileInfoW(lastComponent, 0, &info.info, sizeof info.info,
                                          SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES) != 0;
        // A failed query is kept as an empty type name, so the shell is not asked again for that
        // extension.
        kind.type = makeType(found ? info.info.szTypeName : L"");
        kind.iconIndex = imageList->getIconIndex(lastComponent, FILE_ATTRIBUTE_NORMAL, 0);
    }
    row.type = kind.type;
    row.iconIndex = kind.iconIndex;
}

void ShellTypeCache::describeFolder(const wchar_t* name, EntryRow& row) {
    const std::wstring bare = withoutTrailingSlashes(name);
    auto [place, added] = folders.try_emplace(extensionKey(lastNameComponent(bare.c_str())));
    Kind& kind = place->second;
    if (added) {
        kind.type = makeType(folderTypeName);
        kind.iconIndex = imageList->getIconIndex(name, FILE_ATTRIBUTE_DIRECTORY, 0);
    }
    row.type = kind.type;
    row.iconIndex = kind.iconIndex;
}

} // namespace KAV
