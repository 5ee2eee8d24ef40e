// Feeds arbitrary bytes to the scanner's load and walk, through a temporary file. One scanner
// loads and walks every input on the fuzzer's own thread: its scan thread is never started, so
// no input costs a thread.
#include "foundation/Platform.h"
#include "foundation/StringConverter.h"
#include "fuzz/CheckingParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::string temporaryPath;
std::unique_ptr<wchar_t[]> widePath;
// The input file stays open and mapped; each input is copied over the last, so that writing one
// costs no system call beyond setting the file's length.
int inputFile = -1;
std::size_t inputFileLength = 0;
void* inputMapping = nullptr;
std::size_t mappingLength = 0;
constexpr std::size_t mappingStep = 64 * 1024;
std::unique_ptr<CheckingParser> parser;

// Memory-backed when the system has it, so that rewriting the file costs no disk work.
std::string temporaryFolder() {
    if (const char* folder = std::getenv("TMPDIR")) {
        return folder;
    }
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

void removeInputFile() {
    unlink(temporaryPath.c_str());
}

// Maps more than `length` bytes of the input file, in whole steps.
void mapInputFile(std::size_t length) {
    if (inputMapping != nullptr) {
        munmap(inputMapping, mappingLength);
    }
    mappingLength = (length / mappingStep + 1) * mappingStep;
    inputMapping = mmap(nullptr, mappingLength, PROT_READ | PROT_WRITE, MAP_SHARED, inputFile, 0);
    if (inputMapping == MAP_FAILED) {
        std::abort();
    }
}

void writeInputFile(const std::uint8_t* bytes, std::size_t size) {
    if (size != inputFileLength && ftruncate(inputFile, static_cast<off_t>(size)) != 0) {
        std::abort();
    }
    inputFileLength = size;
    if (size >= mappingLength) {
        mapInputFile(size);
    }
    if (size > 0) {
        std::memcpy(inputMapping, bytes, size);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The scan writes "Completed" to the standard output; keep the fuzzer's output readable.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    temporaryPath = temporaryFolder() + "/zip_fuzzer." + std::to_string(getpid()) + ".zip";
    widePath.reset(KAV::StringConverter().toWide(temporaryPath.c_str(), -1, CP_UTF8));
    inputFile = open(temporaryPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (inputFile < 0) {
        std::abort();
    }
    std::atexit(removeInputFile);
    mapInputFile(0);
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
