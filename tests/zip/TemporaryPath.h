// A uniquely named path in the system's temporary folder; whatever is made there is removed with
// the object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ZipTesting {

class TemporaryPath {
public:
    TemporaryPath();
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;
    ~TemporaryPath();

    void writeFile(const std::vector<std::uint8_t>& bytes);
    void appendToFile(const std::vector<std::uint8_t>& bytes);
    void makeFolder();
    // Lengthens the file without writing, so a huge file takes no room on a sparse file system.
    void extendTo(std::uintmax_t length);

    const std::filesystem::path& path() const { return location; }
    std::wstring wide() const { return location.wstring(); }

private:
    std::filesystem::path location;
};

} // namespace ZipTesting
