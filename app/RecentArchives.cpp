#include "app/RecentArchives.h"

#include <algorithm>

namespace KAV {

namespace {

const wchar_t recentKey[] = L"Recent";
constexpr unsigned pathCapacity = 32768;

std::wstring valueName(std::size_t index) {
    return L"File" + std::to_wstring(index + 1);
}

bool samePath(const std::wstring& left, const std::wstring& right) {
    return CompareStringOrdinal(left.c_str(), -1, right.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

void RecentArchives::load(Profile& profile) {
    list.clear();
    std::vector<wchar_t> text(pathCapacity);
    for (std::size_t index = 0; index < capacity; ++index) {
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
        profile.setValue(recentKey, valueName(index).c_str(),
                         index < list.size() ? list[index].c_str() : L"");
    }
}

void RecentArchives::add(const std::wstring& path) {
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

} // namespace KAV
