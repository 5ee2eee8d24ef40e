/*
 * Turns packed DOS dates and times into text for the user's locale. format joins the results of
 * dateText and timeText, which each fill a map on first use and answer from it afterwards. The
 * maps are filled without a lock, so one object serves one thread at a time.
 */
#include "entries/DateTimeText.h"

#include "zip/DosDateTime.h"

namespace KAV {

namespace {

constexpr int textCapacity = 128;

// The system's count includes the terminator: "13:45" comes back as 6, and 5 characters are kept.
// A count of 0 means failure and gives an empty text.
std::wstring formatted(int length, const wchar_t* text) {
    return length > 0 ? std::wstring(text, length - 1) : std::wstring();
}

} // namespace

std::wstring DateTimeText::format(std::uint16_t dosDate, std::uint16_t dosTime) {
    const std::wstring& date = dateText(dosDate);
    const std::wstring& time = timeText(dosTime);
    if (date.empty() || time.empty()) {
        return date;
    }
    return date + L" " + time;
}

const std::wstring& DateTimeText::dateText(std::uint16_t dosDate) {
    // try_emplace puts an empty text in place first, so a date that cannot be formatted is
    // remembered as empty and not tried again. The returned reference survives later insertions,
    // as unordered_map does not move its elements.
    auto [place, added] = dates.try_emplace(dosDate);
    if (added) {
        const DosFields fields = splitDosDateTime(dosDate, 0);
        SYSTEMTIME day{};
        day.wYear = static_cast<WORD>(fields.year);
        day.wMonth = static_cast<WORD>(fields.month);
        day.wDay = static_cast<WORD>(fields.day);
        wchar_t text[textCapacity];
        // The system refuses a month or day of 0 on its own; a month above 12 is checked here.
        const int length = day.wMonth >= 1 && day.wMonth <= 12
                               ? GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day,
                                                 nullptr, text, textCapacity, nullptr)
                               : 0;
        place->second = formatted(length, text);
    }
    return place->second;
}

const std::wstring& DateTimeText::timeText(std::uint16_t dosTime) {
    auto [place, added] = times.try_emplace(dosTime);
    if (added) {
        const DosFields fields = splitDosDateTime(0, dosTime);
        SYSTEMTIME moment{};
        moment.wHour = static_cast<WORD>(fields.hour);
        moment.wMinute = static_cast<WORD>(fields.minute);
        wchar_t text[textCapacity];
        // The packed fields can hold more than a clock shows, hours up to 31 and minutes up to 63,
        // so both are checked before the call.
        const int length = moment.wHour < 24 && moment.wMinute < 60
                               ? GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &moment,
                                                 nullptr, text, textCapacity)
                               : 0;
        place->second = formatted(length, text);
    }
    return place->second;
}

} // namespace KAV
