// A read position in a range of bytes whose values are little-endian. Reads and skips never pass
// the range's end. A plain value, not a polymorphic object, so that a walk byte by byte costs no
// dynamic-type check in a UBSan build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KAV {

class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const std::uint8_t* begin, std::size_t length)
        : position(begin), end(begin + length) {}

    std::size_t remaining() const { return static_cast<std::size_t>(end - position); }
    const std::uint8_t* here() const { return position; }

    // The value of type `Value` at the cursor, which moves past it; 0, with the cursor unmoved,
    // when fewer bytes remain.
    template <typename Value> Value read();
    // Moves past `length` bytes only when they lie wholly inside the range; false when they do not.
    bool skip(std::uint64_t length);

private:
    const std::uint8_t* position = nullptr;
    const std::uint8_t* end = nullptr;
};

// Both hosts, x86 and x86-64, store values little-endian, so a value is read in one load: a
// sanitized build then checks one access rather than one per byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "values are read as they lie in memory");

template <typename Value> Value littleEndian(const std::uint8_t* bytes) {
    Value value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return littleEndian<std::uint32_t>(bytes);
}

template <typename Value> Value ByteCursor::read() {
    if (remaining() < sizeof(Value)) {
        return 0;
    }
    auto value = littleEndian<Value>(position);
    position += sizeof(Value);
    return value;
}

inline bool ByteCursor::skip(std::uint64_t length) {
    if (length > remaining()) {
        return false;
    }
    position += static_cast<std::size_t>(length);
    return true;
}

} // namespace KAV
