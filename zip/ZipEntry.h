// One central-directory entry as the scanner reports it: what a listing, a test and an extraction
// need, read once. The name's bytes and text point into the scanner's buffers and live only for
// the hook call that receives the entry; a caller that keeps an entry copies them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KAV {

// The strength named by an AES extra field (0x9901).
enum class AesStrength : std::uint8_t { none = 0, aes128 = 1, aes192 = 2, aes256 = 3 };

struct ZipEntry {
    // The stored name, not terminated, and its decoded wide text, terminated.
    const char* nameBytes = nullptr;
    std::size_t nameLength = 0;
    const wchar_t* name = L"";

    std::uint16_t versionMadeBy = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    // Taken from the ZIP64 extra field where the 32-bit fields are all ones.
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    // Where the entry's local header starts in the file, the archive's prefix included; in a
    // split set, in all its parts read as one.
    std::uint64_t localHeaderOffset = 0;
    // The disk (part of a split set) the local header is on, as the directory records it.
    std::uint32_t diskStart = 0;
    std::uint32_t externalAttributes = 0;
    // Place in the central directory, from 0.
    std::uint32_t directoryIndex = 0;
    bool folder = false;
    // False for entries the forward walk found through their local headers only (a cut archive):
    // their sizes may be unknown, and their CRC and attributes are those the local header gives.
    bool fromCentralDirectory = true;
    // False when a cut came before the sizes that a data descriptor would have given.
    bool sizesKnown = true;

    // The AES extra field (0x9901): its version (1 for AE-1, 2 for AE-2, which stores no CRC), its
    // strength and the method the data was packed with.
    std::uint16_t aesVersion = 0;
    AesStrength aesStrength = AesStrength::none;
    std::uint16_t aesMethod = 0;
    // The Info-ZIP Unicode Path field (0x7075) was present and its CRC matched the stored name.
    bool unicodePathUsed = false;
    // The last-write time in UTC from an extended-timestamp (0x5455) or NTFS (0x000A) extra
    // field, as seconds since 1970; valid when hasUtcModifiedTime.
    bool hasUtcModifiedTime = false;
    std::int64_t utcModifiedTime = 0;

    bool encrypted() const { return (flags & 0x0001) != 0; }
    // False for an AE-2 entry (method 99, version 2), whose CRC field holds 0: its authentication
    // code is the check.
    bool crcStored() const { return method != 99 || aesVersion != 2; }
};

} // namespace KAV
