// The largest dictionary (or window, or model) that an entry may ask a decoder to hold, apart from
// the bounded buffers of the reader and the writer. The 32-bit build has 2 GB of address space,
// part of it taken already: an archive that asks for more than 256 MB has that entry refused, with
// the size it asks for.
#pragma once

#include "extract/DecodeResult.h"

#include <cstdint>

namespace KAV {

constexpr std::uint64_t megabyte = 1 << 20;
constexpr std::uint64_t defaultDictionaryLimit =
    sizeof(void*) == 4 ? 256 * megabyte : std::uint64_t(4096) * megabyte;

// The refusal of an entry whose decoder would need `bytes`: "needs 1,536 MB of memory".
DecodeResult needsMemory(std::uint64_t bytes);

} // namespace KAV
