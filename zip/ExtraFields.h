// The extra fields of a header that the scanner reads into an entry.
#pragma once

#include "zip/ZipEntry.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

// Reads the extra field of `length` bytes at `field` into `entry`. Before the call the entry holds
// the header's own 32-bit sizes and offset; a ZIP64 field (0x0001) replaces those that are all
// ones, in its order: uncompressed size, compressed size, local-header offset. Also read: the AES
// field (0x9901) and the last-write time of an NTFS (0x000A) or extended-timestamp (0x5455)
// field. A field that reaches past `length`, and everything after it, is ignored.
void readExtraFields(const std::uint8_t* field, std::size_t length, ZipEntry& entry);

} // namespace KAV
