/*
 * Gives tests direct access to keys and values below HKEY_CURRENT_USER. The key is removed on
 * construction and destruction, so leftovers of an aborted run do not reach the next one.
 */
#include "tests/services/TestKey.h"

#include <cstring>
#include <utility>

namespace KAV::Test {

TestKey::TestKey(std::wstring path) : keyPath(std::move(path)) {
    remove(keyPath);
}

TestKey::~TestKey() {
    remove(keyPath);
}

bool TestKey::exists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// Neither result is checked: a key that is already missing is the state the caller wants.
void TestKey::remove(const std::wstring& path) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

void TestKey::write(const std::wstring& path, const wchar_t* valueName, DWORD type,
                    const void* data, DWORD bytes) {
    // The registry adds a terminator that a text's size leaves out when one follows in memory;
    // bytes that are not zero after the data keep an unterminated text as it is.
    std::vector<BYTE> padded(bytes + sizeof(wchar_t), 0xFF);
    std::memcpy(padded.data(), data, bytes);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                    nullptr);
    RegSetValueExW(key, valueName, 0, type, padded.data(), bytes);
    RegCloseKey(key);
}

// Asks for the size first, then fetches the bytes into a buffer of that size. An empty value
// counts as found and gives no bytes. The handle is closed whether or not the value was found.
bool TestKey::read(const std::wstring& path, const wchar_t* valueName, Value& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD bytes = 0;
    bool found =
        RegQueryValueExW(key, valueName, nullptr, &value.type, nullptr, &bytes) == ERROR_SUCCESS;
    value.data.resize(bytes);
    found = found && RegQueryValueExW(key, valueName, nullptr, &value.type, value.data.data(),
                                      &bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

} // namespace KAV::Test
