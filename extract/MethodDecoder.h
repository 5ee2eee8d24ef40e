// The stage that undoes an entry's compression method. The entry decoder makes one of each method
// it meets (from the table of methods), readies it for every entry of that method, and calls it
// with its input and output pieces until the method's stream ends.
#pragma once

#include "extract/DecodeResult.h"
#include "zip/ZipEntry.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

class EntrySource;

// What one call works on: it takes bytes from the input's front and writes to the output's,
// moving both on, and says when the method's stream has ended.
struct MethodBuffers {
    const std::uint8_t* input = nullptr;
    std::size_t inputLength = 0;
    std::uint8_t* output = nullptr;
    std::size_t outputSpace = 0;
    // No input follows what is left in `input`.
    bool lastInput = false;
    bool ended = false;
};

class MethodDecoder {
public:
    virtual ~MethodDecoder() = default;
    // Readies the decoder for an entry; a method with a header of its own reads it from the
    // source here. A failure ends the entry before any byte is decoded; a dictionary larger than
    // `dictionaryLimit` bytes is refused (needsMemory).
    virtual DecodeResult begin(EntrySource& source, const ZipEntry& entry,
                               std::uint64_t dictionaryLimit) = 0;
    // Decodes what it can; a failure ends the entry. A call that neither takes input nor gives
    // output while no input is left means the stream was cut short.
    virtual DecodeResult decode(MethodBuffers& buffers) = 0;
};

} // namespace KAV
