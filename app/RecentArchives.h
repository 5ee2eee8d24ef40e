// The archives opened last, newest first, kept in the profile below "Recent" as "File1" to
// "File8", and shown in the File menu.
#pragma once

#include "services/Profile.h"

#include <windows.h>

#include <string>
#include <vector>

namespace KAV {

class RecentArchives {
public:
    static constexpr std::size_t capacity = 8;

    void load(Profile& profile);
    void save(Profile& profile) const;
    // Puts the path first, once: an earlier place of the same path (in any case) is dropped.
    void add(const std::wstring& path);
    void remove(const std::wstring& path);
    // Puts the paths in the File menu above Exit, numbered from 1 and shortened in the middle, in
    // place of those it showed before.
    void showIn(HMENU file) const;

    const std::vector<std::wstring>& paths() const { return list; }

private:
    std::vector<std::wstring> list;
};

} // namespace KAV
