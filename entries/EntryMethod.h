// The name of an entry's packing method as the Method column shows it, and its place when the
// column is sorted as text.
#pragma once

#include "zip/ZipEntry.h"

#include <cstdint>
#include <string>

namespace KAV {

// The name the table of methods gives ("Stored", "Deflate", "BZip2", "LZMA", "Zstandard", "XZ",
// "PPMd" and the others it knows); for method 99 "AES-128", "AES-192" or "AES-256" as its 0x9901
// field says ("AES" without one); any other method "Method N".
std::wstring methodText(std::uint16_t method, AesStrength aes);
// A number that orders entries as their method texts order alphabetically.
std::uint64_t methodRank(std::uint16_t method, AesStrength aes);

} // namespace KAV
