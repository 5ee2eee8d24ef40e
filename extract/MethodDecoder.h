// The stage that undoes an entry's compression method. The entry decoder makes one of each method
// it meets (from the table of methods), readies it for every entry of that method, and calls it
// with its input and output pieces until the method's stream ends.
#pragma once

#include "extract/DecodeResult.h"
#include "extract/DictionaryBudget.h"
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
    // source here. A failure ends the entry before any byte is decoded. A dictionary larger than
    // `reservation.entryLimit()` bytes is refused (needsMemory); one within it is reserved through
    // `reservation` before the state that holds it is made, here or when decoding meets it.
    virtual DecodeResult begin(EntrySource& source, const ZipEntry& entry,
                               DictionaryBudget::Reservation& reservation) = 0;
    // Decodes what it can; a failure ends the entry. A call that neither takes input nor gives
    // output while no input is left means the stream was cut short.
    virtual DecodeResult decode(MethodBuffers& buffers) = 0;
    // The entry has ended: the state its reservation covered is freed before it is returned.
    virtual void end() {}
};

} // namespace KAV
