#include "app/CollisionQuestion.h"

#include "app/ScanSummary.h"
#include "dialogs/CentreOnOwner.h"
#include "extract/EntryAttributes.h"
#include "extract/FileTimes.h"

#include <commctrl.h>

namespace KAV {

namespace {

constexpr int textCapacity = 128;

// The time in the user's short date and time formats, as the shell shows file times.
std::wstring timeText(const FILETIME& time) {
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&time, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        return L"no date";
    }
    wchar_t date[textCapacity] = {};
    wchar_t clock[textCapacity] = {};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, textCapacity,
                    nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, clock, textCapacity);
    return std::wstring(date) + L" " + clock;
}

// "1,234 bytes, modified DATE TIME" of the file there.
std::wstring fileFacts(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return L"cannot be read";
    }
    const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return counted(size, L"byte", L"bytes") + L", modified " + timeText(data.ftLastWriteTime);
}

// The same of the entry, with the time its file would be given.
std::wstring entryFacts(const ExtractionEntry& entry) {
    std::int64_t seconds = 0;
    const bool dated = entryModifiedTime(entry.record, seconds) && isSettableTime(seconds);
    return counted(entry.record.uncompressedSize, L"byte", L"bytes") + L", modified " +
           (dated ? timeText(fileTimeOf(seconds)) : std::wstring(L"no date"));
}

HRESULT CALLBACK onEvent(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR) {
    if (notification == TDN_CREATED) {
        centreOnOwner(dialog);
    }
    return S_OK;
}

} // namespace

JobCollision askAboutExistingFile(HWND owner, const ExtractionEntry& entry,
                                  const std::wstring& path) {
    const TASKDIALOG_BUTTON buttons[] = {
        {replaceButton, L"&Replace"},    {skipButton, L"&Skip"},
        {keepBothButton, L"&Keep both"}, {replaceAllButton, L"Replace &all"},
        {skipAllButton, L"S&kip all"},
    };
    const std::wstring instruction = L"A file named " + entry.name + L" is there already.";
    const std::wstring content = L"There: " + fileFacts(path) + L"\nIn the archive: " +
                                 entryFacts(entry) + L"\n\nReplace " + path +
                                 L" with the archive's entry?";
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = L"Existing file";
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = content.c_str();
    config.cButtons = sizeof buttons / sizeof buttons[0];
    config.pButtons = buttons;
    config.nDefaultButton = skipButton;
    config.pfCallback = onEvent;
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
        return JobCollision::cancel;
    }
    switch (pressed) {
    case replaceButton:
        return JobCollision::replace;
    case skipButton:
        return JobCollision::skip;
    case keepBothButton:
        return JobCollision::keepBoth;
    case replaceAllButton:
        return JobCollision::replaceAll;
    case skipAllButton:
        return JobCollision::skipAll;
    default:
        return JobCollision::cancel;
    }
}

} // namespace KAV
