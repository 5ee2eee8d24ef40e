// Last-write times as the file systems take them, from seconds since 1970 (UTC).
#pragma once

#include "foundation/Platform.h"

#include <cstdint>

namespace KAV {

// Whether a file can be given the time: a FILETIME holds 1601 to 30828, and both builds keep to
// that range, so a time from an extra field of any value is set or left alike.
bool isSettableTime(std::int64_t seconds);

#ifdef _WIN32
// The FILETIME of a settable time, and the seconds of a FILETIME.
FILETIME fileTimeOf(std::int64_t seconds);
std::int64_t secondsOf(const FILETIME& time);
#endif

} // namespace KAV
