#include "services/Registry.h"

#include "services/FormattedText.h"

#include <cstdint>
#include <cwchar>
#include <vector>

namespace KAV {

namespace {

constexpr int messageCapacity = 1024;
const wchar_t messageCaption[] = L"KAV9";

// Closes a key when it goes out of scope.
class OpenKey {
public:
    OpenKey() = default;
    // A copy would close the same handle a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey() {
        if (key != nullptr) {
            RegCloseKey(key);
        }
    }

    HKEY key = nullptr;
};

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

void showTooSmall(unsigned size, DWORD bytes, const wchar_t* subKey, const wchar_t* valueName) {
    wchar_t message[messageCapacity];
    formatText(message, messageCapacity,
               L"Registry#getText() Error: buffer size(%u) is too small. It should be greater "
               L"than %u.\r\nKey=%ls rebsubKey=%ls",
               size, static_cast<unsigned>(bytes / 2 + 1), subKey, valueName);
    MessageBoxW(nullptr, message, messageCaption, MB_OK);
}

// Copies the text of `data` up to its first zero, at most all of it, with a terminator.
void copyText(const std::vector<BYTE>& data, wchar_t* buffer) {
    // Registry data may lack a terminator or have an odd byte count. The division drops an odd
    // last byte, so 7 bytes give at most three characters. The buffer needs room for count + 1,
    // which getText has checked.
    const std::size_t count = data.size() / sizeof(wchar_t);
    const auto* text = reinterpret_cast<const wchar_t*>(data.data());
    std::size_t length = 0;
    while (length < count && text[length] != L'\0') {
        buffer[length] = text[length];
        ++length;
    }
    buffer[length] = L'\0';
}

} // namespace

bool Registry::ensureKey(const wchar_t* subKey) {
    if (subKey == nullptr) {
        return false;
    }
    OpenKey base;
    if (RegOpenKeyExW(root, L"", 0, KEY_READ, &base.key) != ERROR_SUCCESS) {
        return false;
    }
    OpenKey existing;
    if (RegOpenKeyExW(base.key, subKey, 0, KEY_READ, &existing.key) == ERROR_SUCCESS) {
        return true;
    }
    OpenKey created;
    return RegCreateKeyExW(base.key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                           &created.key, nullptr) == ERROR_SUCCESS;
}

bool Registry::getText(const wchar_t* subKey, const wchar_t* valueName, wchar_t* buffer,
                       unsigned size) {
    return readText(subKey, valueName, buffer, size, true);
}

bool Registry::getFittingText(const wchar_t* subKey, const wchar_t* valueName, wchar_t* buffer,
                              unsigned size) {
    return readText(subKey, valueName, buffer, size, false);
}

bool Registry::readText(const wchar_t* subKey, const wchar_t* valueName, wchar_t* buffer,
                        unsigned size, bool tellTooLong) {
    if (subKey == nullptr || valueName == nullptr || buffer == nullptr || size == 0) {
        return false;
    }
    OpenKey key;
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key.key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    if (RegQueryValueExW(key.key, valueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        bytes == 0 || !isText(type)) {
        return false;
    }
    // Room to spare: the text and a terminator of its own always fit.
    if (bytes >= std::uint64_t{2} * size) {
        if (tellTooLong) {
            showTooSmall(size, bytes, subKey, valueName);
        }
        return false;
    }
    std::vector<BYTE> data(bytes);
    if (RegQueryValueExW(key.key, valueName, nullptr, &type, data.data(), &bytes) !=
            ERROR_SUCCESS ||
        !isText(type)) {
        return false;
    }
    data.resize(bytes);
    copyText(data, buffer);
    return true;
}

bool Registry::setText(const wchar_t* subKey, const wchar_t* valueName, const wchar_t* text) {
    if (subKey == nullptr || valueName == nullptr || text == nullptr) {
        return false;
    }
    OpenKey key;
    if (RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key.key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The length counts the terminator: "abc" is stored as 8 bytes.
    const DWORD bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          bytes) == ERROR_SUCCESS;
}

} // namespace KAV
