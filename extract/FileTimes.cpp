/*
 * Converts between seconds since 1970 and the 100-nanosecond units since 1601 of a FILETIME.
 * fileTimeOf checks nothing, so isSettableTime must have accepted the seconds first.
 */
#include "extract/FileTimes.h"

namespace KAV {

namespace {

constexpr std::int64_t unitsPerSecond = 10000000;
// 1601-01-01, where FILETIME starts, and its last second, in seconds since 1970.
constexpr std::int64_t firstSecond = -11644473600;
// Up to here the product in fileTimeOf fits a signed 64-bit integer: 922337203685 - 11644473600 =
// 910692730085.
constexpr std::int64_t lastSecond = INT64_MAX / unitsPerSecond + firstSecond;

} // namespace

bool isSettableTime(std::int64_t seconds) {
    return seconds >= firstSecond && seconds <= lastSecond;
}

#ifdef _WIN32
FILETIME fileTimeOf(std::int64_t seconds) {
    auto units = static_cast<std::uint64_t>((seconds - firstSecond) * unitsPerSecond);
    return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

std::int64_t secondsOf(const FILETIME& time) {
    const auto units = static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return units / unitsPerSecond + firstSecond;
}
#endif

} // namespace KAV
