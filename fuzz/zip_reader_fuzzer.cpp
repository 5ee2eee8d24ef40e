// Fuzzes reading from the end: the end-record search, the ZIP64 records, prefixes and the bounded
// window. Each input is laid out in a sparse file with a hole of zeros inside it, so that records
// lie megabytes apart, beyond one window's reach, while an input stays a few kilobytes:
//   input = hole length (2 bytes, in 64-byte steps) + split point (2 bytes) + bytes
//   file  = bytes before the split point + hole + the rest of the bytes
// One reader opens and walks every input on the fuzzer's own thread.
#include "fuzz/ScanTarget.h"

#include <cstdint>
#include <memory>

namespace {

constexpr std::size_t layoutLength = 4;
// Up to 4 MiB of zeros, several windows long.
constexpr std::size_t holeStep = 64;

// The input file lies in memory-backed storage, which keeps holes without storing them.
std::unique_ptr<ScanTarget> target;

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
    FuzzInputFile& file = target->input();
    file.resize(0);
    file.resize(size + hole);
    file.writeAt(bytes, split, 0);
    file.writeAt(bytes + split, size - split, static_cast<off_t>(split + hole));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    target = std::make_unique<ScanTarget>("zip_reader_fuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    writeInputFile(bytes, size);
    target->scan();
    return 0;
}
