// One entry's line of a listing, as zipscan and the scanner's own hooks print it.
#pragma once

#include "zip/ZipEntry.h"

#include <string>

namespace KAV {

// "NAME[+] YYYY/MM/DD H:M SIZE(Bytes)\n" for a file (without the size when a cut took it away),
// "NAME YYYY/MM/DD H:M\n" for a folder.
std::wstring listingLine(const ZipEntry& entry);

} // namespace KAV
