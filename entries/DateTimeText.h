// An entry's DOS date and time in the user's short date and time formats, as the shell shows
// file times. Each distinct date and time is formatted once.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace KAV {

class DateTimeText {
public:
    // "date time"; empty when the date is not a real one (month or day 0, month 13 and above),
    // the date alone when only the time is not (hour 24 and above, minute 60 and above).
    std::wstring format(std::uint16_t dosDate, std::uint16_t dosTime);
    // Whether the DOS date names a day the system can format.
    bool isValidDate(std::uint16_t dosDate) { return !dateText(dosDate).empty(); }

private:
    const std::wstring& dateText(std::uint16_t dosDate);
    const std::wstring& timeText(std::uint16_t dosTime);

    std::unordered_map<std::uint16_t, std::wstring> dates;
    std::unordered_map<std::uint16_t, std::wstring> times;
};

} // namespace KAV
