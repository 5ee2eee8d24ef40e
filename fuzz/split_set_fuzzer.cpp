// Fuzzes the reading of a split set: the end records' disk numbers, each entry's disk and offset,
// and reads that cross from one part to the next. Each input is cut into the parts of a set
// beside the last one, which the reader opens:
//   input = part count (1 byte: 2 to 5 parts) + each part's length but the last's (2 bytes each)
//           + the parts' bytes one after the other, the last taking what is left
// Parts the count leaves out are there and empty. One reader opens and walks every input.
#include "fuzz/ScanTarget.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr std::size_t largestPartCount = 5;

std::unique_ptr<ScanTarget> target;
// NAME.z01 to NAME.z04 beside the target's NAME.zip.
std::array<std::unique_ptr<FuzzInputFile>, largestPartCount - 1> earlierParts;

void writePart(FuzzInputFile& part, const std::uint8_t* bytes, std::size_t size) {
    part.resize(0);
    part.writeAt(bytes, size, 0);
}

void writeInputFiles(const std::uint8_t* bytes, std::size_t size) {
    std::size_t partCount = size > 0 ? 2 + bytes[0] % (largestPartCount - 1) : 2;
    std::size_t lengthsEnd = 1 + 2 * (partCount - 1);
    std::size_t at = lengthsEnd;
    for (std::size_t part = 0; part < earlierParts.size(); ++part) {
        std::size_t length = 0;
        if (part + 1 < partCount && 2 + 2 * part < size) {
            length = bytes[1 + 2 * part] | bytes[2 + 2 * part] << 8;
        }
        length = at < size ? std::min(length, size - at) : 0;
        writePart(*earlierParts[part], bytes + std::min(at, size), length);
        at += length;
    }
    writePart(target->input(), bytes + std::min(at, size), at < size ? size - at : 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    target = std::make_unique<ScanTarget>("split_set_fuzzer");
    for (std::size_t part = 0; part < earlierParts.size(); ++part) {
        const std::string extension = ".z0" + std::to_string(part + 1);
        earlierParts[part] = std::make_unique<FuzzInputFile>("split_set_fuzzer", extension.c_str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    writeInputFiles(bytes, size);
    target->scan();
    return 0;
}
