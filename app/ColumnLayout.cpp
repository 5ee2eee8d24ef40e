#include "app/ColumnLayout.h"

#include "app/Dpi.h"

#include <commctrl.h>

#include <algorithm>

namespace KAV {

namespace {

const wchar_t windowsKey[] = L"Windows";
const wchar_t widthsValue[] = L"ColumnWidths";
const wchar_t orderValue[] = L"ColumnOrder";
const wchar_t sortValue[] = L"Sort";
const wchar_t hiddenValue[] = L"HiddenColumns";
const wchar_t userSizedValue[] = L"UserSizedColumns";
constexpr unsigned textCapacity = 256;
// Wider than any screen: a larger stored width is damage.
constexpr int widestColumn = 10000;

// Sorts its own copy, which must then read 0, 1, 2 and so on: "2 0 1" passes, while "0 0 2" fails
// at index 1.
bool isPermutation(std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        if (numbers[index] != static_cast<int>(index)) {
            return false;
        }
    }
    return true;
}

std::vector<int> loadNumbers(Profile& profile, const wchar_t* valueName) {
    wchar_t text[textCapacity] = {};
    return profile.getValue(windowsKey, valueName, text, textCapacity) ? parseNumbers(text)
                                                                       : std::vector<int>();
}

// One 0 or 1 for each of `columnCount` columns.
bool loadFlags(Profile& profile, const wchar_t* valueName, int columnCount,
               std::vector<int>& flags) {
    std::vector<int> stored = loadNumbers(profile, valueName);
    if (stored.size() != static_cast<std::size_t>(columnCount) ||
        std::any_of(stored.begin(), stored.end(), [](int flag) { return flag > 1; })) {
        return false;
    }
    flags = std::move(stored);
    return true;
}

} // namespace

std::vector<int> parseNumbers(const wchar_t* text) {
    // Only the ASCII digits count: the C library's iswdigit also takes others ("²"), which no
    // conversion then reads.
    std::vector<int> numbers;
    for (const wchar_t* cursor = text; *cursor != L'\0';) {
        if (*cursor == L' ') {
            ++cursor;
            continue;
        }
        if (*cursor < L'0' || *cursor > L'9') {
            return {};
        }
        int number = 0;
        for (; *cursor >= L'0' && *cursor <= L'9'; ++cursor) {
            number = number * 10 + (*cursor - L'0');
            if (number > widestColumn) {
                return {};
            }
        }
        numbers.push_back(number);
    }
    return numbers;
}

std::wstring formatNumbers(const std::vector<int>& numbers) {
    std::wstring text;
    for (int number : numbers) {
        text += (text.empty() ? L"" : L" ") + std::to_wstring(number);
    }
    return text;
}

bool ColumnLayout::loadColumns(Profile& profile, int columnCount) {
    std::vector<int> storedWidths = loadNumbers(profile, widthsValue);
    std::vector<int> storedOrder = loadNumbers(profile, orderValue);
    const auto count = static_cast<std::size_t>(columnCount);
    if (storedWidths.size() != count || storedOrder.size() != count ||
        !isPermutation(storedOrder)) {
        return false;
    }
    widths = std::move(storedWidths);
    order = std::move(storedOrder);
    return true;
}

bool ColumnLayout::loadSort(Profile& profile, int columnCount) {
    const std::vector<int> sort = loadNumbers(profile, sortValue);
    // With nine columns "4 1" means column 4, descending; "9 0" is refused, as the last index is
    // 8.
    if (sort.size() != 2 || sort[0] >= columnCount || sort[1] > 1) {
        return false;
    }
    sortColumn = sort[0];
    descending = sort[1] == 1;
    return true;
}

bool ColumnLayout::loadHidden(Profile& profile, int columnCount) {
    return loadFlags(profile, hiddenValue, columnCount, hidden);
}

bool ColumnLayout::loadUserSized(Profile& profile, int columnCount) {
    return loadFlags(profile, userSizedValue, columnCount, userSized);
}

void ColumnLayout::save(Profile& profile) const {
    profile.setValue(windowsKey, widthsValue, formatNumbers(widths).c_str());
    profile.setValue(windowsKey, orderValue, formatNumbers(order).c_str());
    profile.setValue(windowsKey, hiddenValue, formatNumbers(hidden).c_str());
    profile.setValue(windowsKey, userSizedValue, formatNumbers(userSized).c_str());
    profile.setValue(windowsKey, sortValue,
                     formatNumbers({sortColumn, descending ? 1 : 0}).c_str());
}

void ColumnLayout::read(HWND list, int columnCount, int dpi) {
    widths.assign(columnCount, 0);
    order.assign(columnCount, 0);
    for (int column = 0; column < columnCount; ++column) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        // At 144 DPI a width of 150 is kept as 100.
        widths[column] = MulDiv(width, baseDpi, dpi);
    }
    SendMessageW(list, LVM_GETCOLUMNORDERARRAY, columnCount,
                 reinterpret_cast<LPARAM>(order.data()));
}

void ColumnLayout::apply(HWND list, int dpi) const {
    for (std::size_t column = 0; column < widths.size(); ++column) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, MulDiv(widths[column], dpi, baseDpi));
    }
    if (!order.empty()) {
        // The message takes a pointer that is not const, so this const method passes a copy.
        std::vector<int> columns = order;
        SendMessageW(list, LVM_SETCOLUMNORDERARRAY, columns.size(),
                     reinterpret_cast<LPARAM>(columns.data()));
    }
}

} // namespace KAV
