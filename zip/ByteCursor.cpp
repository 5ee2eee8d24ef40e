#include "zip/ByteCursor.h"

#include <cstring>

namespace KAV {

// The search jumps from one occurrence of the value's first byte to the next, since it may have
// to cross a whole entry's compressed data.
std::size_t ByteCursor::find(std::uint32_t value) const {
    const auto firstByte = static_cast<std::uint8_t>(value);
    for (const std::uint8_t* start = position; end - start >= 4; ++start) {
        std::size_t starts = static_cast<std::size_t>(end - start) - 3;
        start = static_cast<const std::uint8_t*>(std::memchr(start, firstByte, starts));
        if (start == nullptr) {
            return 0;
        }
        if (littleEndian32(start) == value) {
            return static_cast<std::size_t>(start - position);
        }
    }
    return 0;
}

} // namespace KAV
