#include "extract/EntryAttributes.h"

#include "extract/FileTimes.h"
#include "foundation/Platform.h"
#include "zip/DosDateTime.h"

#include <ctime>
#include <mutex>

namespace KAV {

namespace {

constexpr std::uint16_t unixHost = 3;
constexpr std::uint32_t dosReadOnlyAttribute = 0x01;
constexpr std::uint32_t unixTypeMask = 0170000;
constexpr std::uint32_t unixSymbolicLink = 0120000;
constexpr std::uint32_t unixOwnerWrite = 0200;

// The Unix mode in the high half of the external attributes, when a Unix host wrote one.
bool unixMode(const ZipEntry& entry, std::uint32_t& mode) {
    // With versionMadeBy 0x031E and attributes 0x81A40000, the host is 3 and the mode 0x81A4,
    // octal 100644. `mode` is written even when the answer is false, so callers look at it only
    // after true.
    mode = entry.externalAttributes >> 16;
    return (entry.versionMadeBy >> 8) == unixHost && mode != 0;
}

bool isRealDate(const DosFields& fields) {
    return fields.month >= 1 && fields.month <= 12 && fields.day >= 1 && fields.hour < 24 &&
           fields.minute < 60 && fields.second < 60;
}

#ifdef _WIN32
bool localToUtc(const DosFields& fields, std::int64_t& seconds) {
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(fields.year);
    local.wMonth = static_cast<WORD>(fields.month);
    local.wDay = static_cast<WORD>(fields.day);
    local.wHour = static_cast<WORD>(fields.hour);
    local.wMinute = static_cast<WORD>(fields.minute);
    local.wSecond = static_cast<WORD>(fields.second);
    SYSTEMTIME utc;
    FILETIME time;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
        !SystemTimeToFileTime(&utc, &time)) {
        return false;
    }
    seconds = secondsOf(time);
    return true;
}
#else
bool localToUtc(const DosFields& fields, std::int64_t& seconds) {
    std::tm local{};
    local.tm_year = static_cast<int>(fields.year) - 1900;
    local.tm_mon = static_cast<int>(fields.month) - 1;
    local.tm_mday = static_cast<int>(fields.day);
    local.tm_hour = static_cast<int>(fields.hour);
    local.tm_min = static_cast<int>(fields.minute);
    local.tm_sec = static_cast<int>(fields.second);
    local.tm_isdst = -1;
    // mktime reads the time zone into state of the C library's own, which workers share.
    static std::mutex timeZone;
    std::unique_lock<std::mutex> hold(timeZone);
    std::time_t time = std::mktime(&local);
    hold.unlock();
    if (time == static_cast<std::time_t>(-1)) {
        return false;
    }
    seconds = time;
    return true;
}
#endif

} // namespace

bool entryModifiedTime(const ZipEntry& entry, std::int64_t& seconds) {
    if (entry.hasUtcModifiedTime) {
        seconds = entry.utcModifiedTime;
        return true;
    }
    const DosFields fields = splitDosDateTime(entry.dosDate, entry.dosTime);
    return isRealDate(fields) && localToUtc(fields, seconds);
}

// Mode 0100444 lacks the 0200 bit and is read-only; 0100644 has it and is not.
bool entryIsReadOnly(const ZipEntry& entry) {
    std::uint32_t mode;
    if (unixMode(entry, mode)) {
        return (mode & unixOwnerWrite) == 0;
    }
    return (entry.externalAttributes & dosReadOnlyAttribute) != 0;
}

// The type bits are compared as a whole, because types share bits: a regular file's 0100000 is
// contained in a link's 0120000.
bool entryIsSymbolicLink(const ZipEntry& entry) {
    std::uint32_t mode;
    return unixMode(entry, mode) && (mode & unixTypeMask) == unixSymbolicLink;
}

} // namespace KAV
