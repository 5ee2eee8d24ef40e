// A key below HKEY_CURRENT_USER that a test owns: gone before the test starts and after it ends,
// with raw access that goes around the classes under test.
#pragma once

#include "foundation/Platform.h"

#include <string>
#include <vector>

namespace KAV::Test {

class TestKey {
public:
    explicit TestKey(std::wstring path);
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;
    ~TestKey();

    const std::wstring& path() const { return keyPath; }
    // The path of a sub key below this one.
    std::wstring below(const std::wstring& subName) const { return keyPath + L"\\" + subName; }

    static bool exists(const std::wstring& path);
    static void remove(const std::wstring& path);
    // Stores raw bytes as a value of any type, creating the key.
    static void write(const std::wstring& path, const wchar_t* valueName, DWORD type,
                      const void* data, DWORD bytes);

    struct Value {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };
    // False when the key or value is missing.
    static bool read(const std::wstring& path, const wchar_t* valueName, Value& value);

private:
    std::wstring keyPath;
};

} // namespace KAV::Test
