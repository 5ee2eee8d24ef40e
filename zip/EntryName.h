// The text of a stored entry name, decoded as its writer meant it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KAV {

// Decodes the stored name (up to its first NUL byte) into `buffer`, which is kept from name to
// name, and returns the terminated text: UTF-8 when flag bit 11 says so; else the UTF-8 name of a
// matching Info-ZIP Unicode Path extra field (0x7075) in `extraField`; else UTF-8 when the bytes
// are valid UTF-8 and not all ASCII; else the OEM code page. `unicodePathUsed`, when given, tells
// whether the 0x7075 field gave the name. A name that cannot be converted is empty, never null.
const wchar_t* decodeEntryName(const char* name, std::size_t nameLength, std::uint16_t flags,
                               const std::uint8_t* extraField, std::size_t extraFieldLength,
                               std::vector<wchar_t>& buffer, bool* unicodePathUsed = nullptr);

// Whether the host that made an entry (the high byte of its "version made by") writes "\" between
// folders: MS-DOS, OS/2, NTFS and VFAT.
bool hostSeparatesWithBackslash(std::uint16_t versionMadeBy);

// Turns each "\" of the decoded name in `buffer` into "/", the folder separator of every other
// name.
void useSlashSeparators(std::vector<wchar_t>& buffer);

} // namespace KAV
