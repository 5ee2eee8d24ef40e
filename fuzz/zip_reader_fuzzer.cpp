// Fuzzes reading from the end: the end-record search, the ZIP64 records, prefixes and the bounded
// window. Each input is laid out in a sparse file with a hole of zeros inside it, so that records
// lie megabytes apart, beyond one window's reach, while an input stays a few kilobytes:
//   input = hole length (2 bytes, in 64-byte steps) + split point (2 bytes) + bytes
//   file  = bytes before the split point + hole + the rest of the bytes
// One scanner loads and walks every input on the fuzzer's own thread.
#include "foundation/Platform.h"
#include "foundation/StringConverter.h"
#include "fuzz/CheckingParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t layoutLength = 4;
// Up to 4 MiB of zeros, several windows long.
constexpr std::size_t holeStep = 64;

std::string temporaryPath;
std::unique_ptr<wchar_t[]> widePath;
int inputFile = -1;
std::unique_ptr<CheckingParser> parser;

// Memory-backed when the system has it; tmpfs keeps holes without storing them.
std::string temporaryFolder() {
    if (const char* folder = std::getenv("TMPDIR")) {
        return folder;
    }
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

void removeInputFile() {
    unlink(temporaryPath.c_str());
}

void writeAt(const std::uint8_t* bytes, std::size_t size, off_t offset) {
    if (size > 0 && pwrite(inputFile, bytes, size, offset) != static_cast<ssize_t>(size)) {
        std::abort();
    }
}

// Emptying the file first makes the hole read as zeros whatever the last input left there.
void writeInputFile(const std::uint8_t* bytes, std::size_t size) {
    std::size_t hole = 0;
    std::size_t split = 0;
    if (size >= layoutLength) {
        hole = (bytes[0] | bytes[1] << 8) * holeStep;
        split = static_cast<std::size_t>(bytes[2] | bytes[3] << 8);
        bytes += layoutLength;
        size -= layoutLength;
        split = size == 0 ? 0 : split % (size + 1);
    }
    if (ftruncate(inputFile, 0) != 0 ||
        ftruncate(inputFile, static_cast<off_t>(size + hole)) != 0) {
        std::abort();
    }
    writeAt(bytes, split, 0);
    writeAt(bytes + split, size - split, static_cast<off_t>(split + hole));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The scan writes "Completed" to the standard output; keep the fuzzer's output readable.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    temporaryPath = temporaryFolder() + "/zip_reader_fuzzer." + std::to_string(getpid()) + ".zip";
    widePath.reset(KAV::StringConverter().toWide(temporaryPath.c_str(), -1, CP_UTF8));
    inputFile = open(temporaryPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (inputFile < 0) {
        std::abort();
    }
    std::atexit(removeInputFile);
    parser = std::make_unique<CheckingParser>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    writeInputFile(bytes, size);
    try {
        parser->load(widePath.get());
    } catch (int) {
        return 0;
    }
    parser->walk();
    return 0;
}
