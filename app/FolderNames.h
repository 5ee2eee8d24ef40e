// Folder names, each ending in '/' as the archive writes them, for asking whether an entry lies
// under one of them: a lookup per '/' in the entry's name, however many folders there are.
#pragma once

#include <string>
#include <unordered_set>

namespace KAV {

class FolderNames {
public:
    void add(const std::wstring& folder) { folders.insert(folder); }
    bool empty() const { return folders.empty(); }
    // True when a folder of the set is a part of `name` that ends at a '/' before its end.
    bool holds(const std::wstring& name) const {
        for (std::size_t slash = name.find(L'/');
             slash != std::wstring::npos && slash + 1 < name.size();
             slash = name.find(L'/', slash + 1)) {
            if (folders.count(name.substr(0, slash + 1)) != 0) {
                return true;
            }
        }
        return false;
    }

private:
    std::unordered_set<std::wstring> folders;
};

} // namespace KAV
