#include "app/NestedArchive.h"

#include <cstdint>
#include <cwchar>

namespace KAV {

namespace {

constexpr int argumentCount = 6;

// One argument in double quotes. The command line has no escapes, so a double quote inside (an
// entry's name may hold one) becomes a single quote.
std::wstring quoted(std::wstring text) {
    for (wchar_t& unit : text) {
        unit = unit == L'"' ? L'\'' : unit;
    }
    return L"\"" + text + L"\"";
}

std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) {
            return L"";
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

NestedArchive NestedArchive::parse(int count, wchar_t** arguments) {
    NestedArchive nested;
    if (count != argumentCount || std::wcscmp(arguments[1], switchName) != 0 ||
        *arguments[5] == 0) {
        return nested;
    }
    wchar_t* end = nullptr;
    const unsigned long long handle = std::wcstoull(arguments[2], &end, 10);
    if (end != arguments[2] && *end == 0) {
        nested.lock = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
    }
    nested.entry = arguments[3];
    nested.outer = arguments[4];
    nested.file = arguments[5];
    return nested;
}

std::wstring NestedArchive::shownName() const {
    return entry + L" in " + outer;
}

bool NestedArchive::start() const {
    const std::wstring program = programPath();
    if (program.empty()) {
        return false;
    }
    std::wstring line = quoted(program) + L" " + switchName + L" " +
                        std::to_wstring(reinterpret_cast<std::uintptr_t>(lock)) + L" " +
                        quoted(entry) + L" " + quoted(outer) + L" " + quoted(file);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace KAV
