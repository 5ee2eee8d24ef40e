// Where an entry's decoded bytes go, one fixed-size piece after another: a file, memory, or
// nowhere when an archive is only tested.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KAV {

class EntrySink {
public:
    virtual ~EntrySink() = default;
    // Takes the next piece; false stops the entry (the sink says why through its own means).
    virtual bool write(const std::uint8_t* bytes, std::size_t length) = 0;
};

} // namespace KAV
