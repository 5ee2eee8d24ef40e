// Feeds arbitrary bytes to the reader's open and walk, through a temporary file. One reader
// opens and walks every input on the fuzzer's own thread.
#include "fuzz/ScanTarget.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/mman.h>

namespace {

// The input file stays open and mapped; each input is copied over the last, so that writing one
// costs no system call beyond setting the file's length.
std::unique_ptr<ScanTarget> target;
std::size_t inputFileLength = 0;
void* inputMapping = nullptr;
std::size_t mappingLength = 0;
constexpr std::size_t mappingStep = 64 * 1024;

// Maps more than `length` bytes of the input file, in whole steps.
void mapInputFile(std::size_t length) {
    if (inputMapping != nullptr) {
        munmap(inputMapping, mappingLength);
    }
    mappingLength = (length / mappingStep + 1) * mappingStep;
    inputMapping = mmap(nullptr, mappingLength, PROT_READ | PROT_WRITE, MAP_SHARED,
                        target->input().descriptor(), 0);
    if (inputMapping == MAP_FAILED) {
        std::abort();
    }
}

void writeInputFile(const std::uint8_t* bytes, std::size_t size) {
    if (size != inputFileLength) {
        target->input().resize(size);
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
    target = std::make_unique<ScanTarget>("zip_fuzzer");
    mapInputFile(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    writeInputFile(bytes, size);
    target->scan();
    return 0;
}
