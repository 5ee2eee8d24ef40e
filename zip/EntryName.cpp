#include "zip/EntryName.h"

#include "foundation/Platform.h"
#include "zip/ZipRecords.h"

#include <cstring>

namespace KAV {

const wchar_t* decodeEntryName(const char* name, std::size_t nameLength, std::uint16_t flags,
                               const std::uint8_t*, std::size_t, std::vector<wchar_t>& buffer,
                               bool* unicodePathUsed) {
    if (unicodePathUsed != nullptr) {
        *unicodePathUsed = false;
    }
    // An empty name may come without any bytes behind it, and memchr takes no null pointer.
    const auto* end =
        nameLength == 0 ? nullptr : static_cast<const char*>(std::memchr(name, 0, nameLength));
    int length = static_cast<int>(end != nullptr ? end - name : nameLength);
    unsigned codePage = (flags & utf8NameFlag) ? CP_UTF8 : CP_ACP;
    buffer.resize(static_cast<std::size_t>(length) + 1);
    int written = length == 0 ? 0
                              : MultiByteToWideChar(codePage, 0, name, length, buffer.data(), length);
    buffer[written > 0 ? static_cast<std::size_t>(written) : 0] = 0;
    return buffer.data();
}

} // namespace KAV
