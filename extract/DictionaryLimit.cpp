#include "extract/DictionaryLimit.h"

namespace KAV {

DecodeResult needsMemory(std::uint64_t bytes) {
    // Rounded to the nearest megabyte: a decoder's own state adds a few kilobytes to its
    // dictionary, which the user does not need to see.
    std::wstring digits = std::to_wstring((bytes + megabyte / 2) / megabyte);
    std::wstring grouped;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        if (index > 0 && (digits.size() - index) % 3 == 0) {
            grouped += L',';
        }
        grouped += digits[index];
    }
    return failure(DecodeStatus::unsupported, L"needs " + grouped + L" MB of memory");
}

} // namespace KAV
