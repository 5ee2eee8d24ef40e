// One entry's line of a listing, as zipscan and the scanner's own hooks print it.
#pragma once

#include "zip/ZipEntry.h"

#include <string>

namespace KAV {

// "NAME[+] YYYY/MM/DD H:M SIZE(Bytes)\n" for a file (without the size when a cut took it away),
// "NAME YYYY/MM/DD H:M\n" for a folder. The name's control characters show as "?".
std::wstring listingLine(const ZipEntry& entry);

// The text with each control character (C0, DEL and C1) as "?", so that no name can send the
// terminal escape sequences or break a line of its own.
std::wstring printableText(std::wstring text);

} // namespace KAV
