/*
 * Unpacks the 16-bit date and time by shifts and masks, and builds both the list's text and the
 * sort number from the same fields.
 */
#include "zip/DosDateTime.h"

namespace KAV {

namespace {

// The last decimal digit of `value`.
wchar_t decimalDigit(unsigned value) {
    return static_cast<wchar_t>(L'0' + value % 10);
}

} // namespace

DosFields splitDosDateTime(std::uint16_t date, std::uint16_t time) {
    // Date 0x5A21 gives 45 + 1980 = 2025, month 1, day 1.
    return {(date >> 9) + 1980u, (date >> 5) & 15u, date & 31u,
            (time >> 11) & 31u,  (time >> 5) & 63u, (time & 31u) * 2};
}

void writeDosDateText(wchar_t (&text)[dosDateTextSize], std::uint16_t date, std::uint16_t time) {
    DosFields fields = splitDosDateTime(date, time);
    text[0] = decimalDigit(fields.year / 1000);
    text[1] = decimalDigit(fields.year / 100);
    text[2] = decimalDigit(fields.year / 10);
    text[3] = decimalDigit(fields.year);
    text[4] = L'/';
    text[5] = decimalDigit(fields.month / 10);
    text[6] = decimalDigit(fields.month);
    text[7] = L'/';
    text[8] = decimalDigit(fields.day / 10);
    text[9] = decimalDigit(fields.day);
    text[10] = L' ';
    std::size_t length = 11;
    if (fields.hour >= 10) {
        text[length++] = decimalDigit(fields.hour / 10);
    }
    text[length++] = decimalDigit(fields.hour);
    text[length++] = L':';
    if (fields.minute >= 10) {
        text[length++] = decimalDigit(fields.minute / 10);
    }
    text[length++] = decimalDigit(fields.minute);
    // At most 11 + 2 + 1 + 2 = 16 characters come before the terminator, which then takes the last
    // place.
    text[length] = 0;
}

std::uint64_t dosSortTime(std::uint16_t date, std::uint16_t time) {
    DosFields fields = splitDosDateTime(date, time);
    // Month, day, hour and minute stay below 100 even when invalid, so none carries into the field
    // above; the 64-bit factors hold a product too large for 32 bits.
    return fields.year * 100000000ull + fields.month * 1000000ull + fields.day * 10000ull +
           fields.hour * 100ull + fields.minute;
}

} // namespace KAV
