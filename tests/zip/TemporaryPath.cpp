/*
 * Picks a path name in the temporary folder without creating anything there; the other methods
 * then make or change a file or folder at it, and the destructor removes the result.
 */
#include "tests/zip/TemporaryPath.h"

#include <atomic>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace ZipTesting {

namespace {

// Atomic, so paths made on different threads get different numbers.
std::atomic<int> pathsMade{0};

// Part of each name, so that test runs at the same time do not meet.
int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

} // namespace

// The first path made by process 812 ends in `kav-zip-test-812-0`, the next in
// `kav-zip-test-812-1`.
TemporaryPath::TemporaryPath()
    : location(
          std::filesystem::temp_directory_path() /
          ("kav-zip-test-" + std::to_string(processId()) + "-" + std::to_string(pathsMade++))) {}

TemporaryPath::~TemporaryPath() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(location, ignored);
}

void TemporaryPath::writeFile(const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(location, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void TemporaryPath::appendToFile(const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(location, std::ios::binary | std::ios::app);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void TemporaryPath::makeFolder() {
    std::filesystem::create_directory(location);
}

void TemporaryPath::extendTo(std::uintmax_t length) {
    // The file must already exist, and a length below its present size would cut it.
    std::filesystem::resize_file(location, length);
}

} // namespace ZipTesting
