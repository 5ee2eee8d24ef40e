#include "entries/DateTimeText.h"

namespace KAV {

namespace {

constexpr int textCapacity = 128;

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
    auto [place, added] = dates.try_emplace(dosDate);
    if (added) {
        SYSTEMTIME day{};
        day.wYear = static_cast<WORD>(1980 + (dosDate >> 9));
        day.wMonth = static_cast<WORD>((dosDate >> 5) & 0x0F);
        day.wDay = static_cast<WORD>(dosDate & 0x1F);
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
        SYSTEMTIME moment{};
        moment.wHour = static_cast<WORD>(dosTime >> 11);
        moment.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
        wchar_t text[textCapacity];
        const int length = moment.wHour < 24 && moment.wMinute < 60
                               ? GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &moment,
                                                 nullptr, text, textCapacity)
                               : 0;
        place->second = formatted(length, text);
    }
    return place->second;
}

} // namespace KAV
