#include "app/ShellVerb.h"

#include "app/ExtractDialog.h"

#include <windows.h>

#include <cwchar>

namespace KAV {

namespace {

std::wstring fullPath(const wchar_t* path) {
    const DWORD length = GetFullPathNameW(path, 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    const DWORD written = length == 0 ? 0 : GetFullPathNameW(path, length, &full[0], nullptr);
    if (written == 0 || written >= length) {
        return path;
    }
    full.resize(written);
    return full;
}

} // namespace

ShellVerb ShellVerb::parse(int count, wchar_t** arguments) {
    ShellVerb verb;
    if (count != 3 || *arguments[2] == 0) {
        return verb;
    }
    if (std::wcscmp(arguments[1], L"/extract-here") == 0) {
        verb.kind = Kind::extractHere;
    } else if (std::wcscmp(arguments[1], L"/extract-to") == 0) {
        verb.kind = Kind::extractTo;
    } else {
        return verb;
    }
    verb.archive = fullPath(arguments[2]);
    return verb;
}

std::wstring ShellVerb::target() const {
    if (kind == Kind::extractTo) {
        return ExtractDialog::proposedTarget(archive);
    }
    const std::size_t slash = archive.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : archive.substr(0, slash);
}

} // namespace KAV
