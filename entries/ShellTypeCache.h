// The shell's type name and small-icon index for the entries of one scan, asked once per kind:
// with file attributes given, the shell answers by the name's extension alone.
#pragma once

#include "entries/EntryRow.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace KAV {

class SystemImageList;

class ShellTypeCache {
public:
    explicit ShellTypeCache(SystemImageList* imageList) : imageList(imageList) {}

    // Type and icon of a file whose name's last component is `lastComponent`.
    void describeFile(const wchar_t* lastComponent, EntryRow& row);
    // Type ("File Folder") and icon of a folder entry with its full name.
    void describeFolder(const wchar_t* name, EntryRow& row);

private:
    struct Kind {
        std::shared_ptr<const EntryType> type;
        int iconIndex = 0;
    };

    static std::shared_ptr<const EntryType> makeType(const wchar_t* name);

    SystemImageList* imageList;
    std::unordered_map<std::wstring, Kind> files;
    std::unordered_map<std::wstring, Kind> folders;
};

// The text after the name's last '/', or the whole name.
const wchar_t* lastNameComponent(const wchar_t* name);

} // namespace KAV
