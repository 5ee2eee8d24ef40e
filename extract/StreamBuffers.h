// zlib's, libbz2's and liblzma's stream structures name their buffers alike (next_in, avail_in,
// next_out, avail_out), with their own byte and length types: a method's buffers are handed to one
// before each call and taken back after it.
#pragma once

#include "extract/MethodDecoder.h"

#include <cstdint>
#include <type_traits>

namespace KAV {

template <typename Stream> void giveBuffers(Stream& stream, const MethodBuffers& buffers) {
    using InputByte = std::remove_pointer_t<decltype(stream.next_in)>;
    using OutputByte = std::remove_pointer_t<decltype(stream.next_out)>;
    // The libraries only read the input, though two of them declare it writable.
    stream.next_in = reinterpret_cast<InputByte*>(const_cast<std::uint8_t*>(buffers.input));
    stream.avail_in = static_cast<decltype(stream.avail_in)>(buffers.inputLength);
    stream.next_out = reinterpret_cast<OutputByte*>(buffers.output);
    stream.avail_out = static_cast<decltype(stream.avail_out)>(buffers.outputSpace);
}

template <typename Stream> void takeBuffers(const Stream& stream, MethodBuffers& buffers) {
    buffers.input = reinterpret_cast<const std::uint8_t*>(stream.next_in);
    buffers.inputLength = stream.avail_in;
    buffers.output = reinterpret_cast<std::uint8_t*>(stream.next_out);
    buffers.outputSpace = stream.avail_out;
}

} // namespace KAV
