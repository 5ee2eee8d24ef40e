#include "app/PaneSettings.h"

#include <cwchar>
#include <string>

namespace KAV {

namespace {

const wchar_t windowsKey[] = L"Windows";
const wchar_t widthValue[] = L"FolderPaneWidth";
const wchar_t shownValue[] = L"FolderPane";
// A kept width beyond this is taken for a damaged value.
constexpr long largestWidth = 10000;

} // namespace

void PaneSettings::load(Profile& profile) {
    wchar_t text[16] = {};
    if (profile.getValue(windowsKey, widthValue, text, 16)) {
        wchar_t* end = nullptr;
        const long kept = std::wcstol(text, &end, 10);
        if (end != text && *end == L'\0' && kept > 0 && kept <= largestWidth) {
            width = static_cast<int>(kept);
        }
    }
    if (profile.getValue(windowsKey, shownValue, text, 16)) {
        shown = std::wcscmp(text, L"0") != 0;
    }
}

void PaneSettings::save(Profile& profile) const {
    profile.setValue(windowsKey, widthValue, std::to_wstring(width).c_str());
    profile.setValue(windowsKey, shownValue, shown ? L"1" : L"0");
}

} // namespace KAV
