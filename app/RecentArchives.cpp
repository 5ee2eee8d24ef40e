/*
 * Keeps a short list of paths in memory and copies it to and from the profile and the File menu.
 * `add` and `remove` change only the list; the caller then calls `save` and `showIn` to bring the
 * other two up to date. Paths are compared without regard to case, so one file does not take two
 * places.
 */
#include "app/RecentArchives.h"

#include "app/Resources.h"

#include <shlwapi.h>

#include <algorithm>

namespace KAV {

namespace {

const wchar_t recentKey[] = L"Recent";
constexpr unsigned pathCapacity = 32768;
// A recent archive's path in the menu is cut in the middle to this many characters.
constexpr UINT menuLength = 64;

// Names count from 1 while indexes count from 0: index 0 is "File1".
std::wstring valueName(std::size_t index) {
    return L"File" + std::to_wstring(index + 1);
}

bool samePath(const std::wstring& left, const std::wstring& right) {
    return CompareStringOrdinal(left.c_str(), -1, right.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// "&1 path", the path shortened, with each "&" doubled so that it shows as itself.
std::wstring menuText(std::size_t index, const std::wstring& path) {
    wchar_t shortened[MAX_PATH] = {};
    if (!PathCompactPathExW(shortened, path.c_str(), menuLength, 0)) {
        // At most 64 characters go into a larger zeroed array, so the text still ends in a null.
        path.copy(shortened, menuLength);
    }
    std::wstring text = L"&" + std::to_wstring(index + 1) + L" ";
    for (const wchar_t* cursor = shortened; *cursor != L'\0'; ++cursor) {
        text += *cursor == L'&' ? L"&&" : std::wstring(1, *cursor);
    }
    return text;
}

} // namespace

void RecentArchives::load(Profile& profile) {
    list.clear();
    std::vector<wchar_t> text(pathCapacity);
    for (std::size_t index = 0; index < capacity; ++index) {
        // The first missing or empty value ends the list, so values after a gap are not read.
        if (!profile.getValue(recentKey, valueName(index).c_str(), text.data(), pathCapacity) ||
            text[0] == L'\0') {
            break;
        }
        list.emplace_back(text.data());
    }
}

void RecentArchives::save(Profile& profile) const {
    // An empty text ends the list for `load`.
    for (std::size_t index = 0; index < capacity; ++index) {
        // Every place is written, so a list that has become shorter leaves no old path behind.
        profile.setValue(recentKey, valueName(index).c_str(),
                         index < list.size() ? list[index].c_str() : L"");
    }
}

void RecentArchives::add(const std::wstring& path) {
    // Dropping the path first moves it instead of doubling it: adding B to A, B, C gives B, A, C.
    remove(path);
    list.insert(list.begin(), path);
    if (list.size() > capacity) {
        list.resize(capacity);
    }
}

void RecentArchives::remove(const std::wstring& path) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::wstring& kept) { return samePath(kept, path); }),
               list.end());
}

void RecentArchives::showIn(HMENU file) const {
    // All possible ids are tried, as the menu may show more paths than the list now has; deleting
    // an absent id does nothing.
    for (std::size_t index = 0; index < capacity; ++index) {
        DeleteMenu(file, IDM_RECENT_FIRST + index, MF_BYCOMMAND);
    }
    DeleteMenu(file, IDM_RECENT_SEPARATOR, MF_BYCOMMAND);
    for (std::size_t index = 0; index < list.size(); ++index) {
        // Inserting before Exit puts each path below the one before it, so the newest stays on
        // top.
        InsertMenuW(file, IDM_FILE_EXIT, MF_BYCOMMAND | MF_STRING, IDM_RECENT_FIRST + index,
                    menuText(index, list[index]).c_str());
    }
    if (!list.empty()) {
        InsertMenuW(file, IDM_FILE_EXIT, MF_BYCOMMAND | MF_SEPARATOR, IDM_RECENT_SEPARATOR,
                    nullptr);
    }
}

} // namespace KAV
