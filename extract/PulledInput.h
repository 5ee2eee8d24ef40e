// The input of a decoder that pulls its bytes as it goes and cannot stop inside a symbol (PPMd's
// range decoder, 7-Zip's Deflate64 decoder): first what is left of the piece the entry decoder
// handed it, then further pieces straight from the entry's source.
#pragma once

#include "extract/MethodDecoder.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

class PulledInput {
public:
    // Readies it for an entry whose packed bytes `source` reads; the source outlives the entry.
    void begin(EntrySource& source);
    // Takes the piece of `buffers` before a call to the decoder, and hands back what is left of
    // the last piece after it.
    void take(const MethodBuffers& buffers);
    void give(MethodBuffers& buffers) const;
    // The next byte, or 0 once the entry's packed bytes are used up (ranOut() then tells).
    std::uint8_t byte() { return cursor != end ? *cursor++ : firstOfNextPiece(); }
    // Up to `length` bytes into `bytes`: how many, 0 once the packed bytes are used up.
    std::size_t read(std::uint8_t* bytes, std::size_t length);
    // A read found no byte left: the entry's packed size or the file ended.
    bool ranOut() const { return exhausted; }

private:
    bool nextPiece();
    std::uint8_t firstOfNextPiece() { return nextPiece() ? *cursor++ : 0; }

    EntrySource* source = nullptr;
    const std::uint8_t* cursor = nullptr;
    const std::uint8_t* end = nullptr;
    bool exhausted = false;
};

} // namespace KAV
