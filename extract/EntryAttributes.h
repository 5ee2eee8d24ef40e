// What an extracted file takes from its entry besides the data: its last-write time, whether it
// is read-only, and whether the entry is a symbolic link (written as a plain file).
#pragma once

#include "zip/ZipEntry.h"

#include <cstdint>

namespace KAV {

// Seconds since 1970 (UTC): the 0x5455 or 0x000A field's time when the entry has one, else the
// DOS date and time read as local time. False when the DOS date is no real date.
bool entryModifiedTime(const ZipEntry& entry, std::int64_t& seconds);

// The DOS read-only attribute, or a Unix mode without the owner's write permission.
bool entryIsReadOnly(const ZipEntry& entry);

// A Unix mode that marks a symbolic link.
bool entryIsSymbolicLink(const ZipEntry& entry);

} // namespace KAV
