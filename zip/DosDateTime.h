// An entry's DOS date and time as the list shows them and as they sort.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KAV {

// The fields of a DOS date and time as written, unchecked: a month or day of 0, or a minute of
// 63, stay as they are. Seconds are stored halved.
struct DosFields {
    unsigned year;
    unsigned month;
    unsigned day;
    unsigned hour;
    unsigned minute;
    unsigned second;
};

DosFields splitDosDateTime(std::uint16_t date, std::uint16_t time);

// Room for the longest date text and its terminator.
constexpr std::size_t dosDateTextSize = 17;

// "YYYY/MM/DD H:M": the year (1980 to 2107) in four digits, month and day in two, hour and minute
// (below 64) without leading zeros. Nothing is validated, so the longest text is "2107/15/31
// 31:63".
void writeDosDateText(wchar_t (&text)[dosDateTextSize], std::uint16_t date, std::uint16_t time);

// The date and time as the number YYYYMMDDhhmm, so that entries sort by time; seconds are left
// out, as the text leaves them out.
std::uint64_t dosSortTime(std::uint16_t date, std::uint16_t time);

} // namespace KAV
