#include "zip/EntryName.h"

#include "foundation/Platform.h"
#include "zip/ByteCursor.h"
#include "zip/ZipRecords.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace KAV {

namespace {

// The Info-ZIP Unicode Path extra field: a version byte (1), the CRC-32 of the stored name, then
// the name in UTF-8.
constexpr std::uint16_t unicodePathExtraFieldId = 0x7075;
constexpr std::uint8_t unicodePathVersion = 1;
constexpr std::size_t unicodePathHeaderLength = 5;

// The text up to its first NUL byte, where a terminated copy would end. An empty name may come
// without bytes at all.
std::size_t lengthBeforeNul(const char* text, std::size_t length) {
    if (length == 0) {
        return 0;
    }
    const auto* end = static_cast<const char*>(std::memchr(text, 0, length));
    return end != nullptr ? static_cast<std::size_t>(end - text) : length;
}

// The length of the UTF-8 sequence at `bytes`, or 0 when none starts there: overlong forms,
// surrogates and code points past U+10FFFF are no UTF-8.
std::size_t utf8SequenceLength(const unsigned char* bytes, std::size_t remaining) {
    unsigned char lead = bytes[0];
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (remaining < length || bytes[1] < low || bytes[1] > high) {
        return 0;
    }
    for (std::size_t index = 2; index < length; ++index) {
        if ((bytes[index] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Bytes that are valid UTF-8 and hold at least one character beyond ASCII: what macOS and Linux
// tools write without setting the flag. A name in a DOS code page almost never reads so.
bool isUtf8BeyondAscii(const char* text, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    bool beyondAscii = false;
    for (std::size_t index = 0; index < length;) {
        std::size_t sequence = utf8SequenceLength(bytes + index, length - index);
        if (sequence == 0) {
            return false;
        }
        beyondAscii = beyondAscii || sequence > 1;
        index += sequence;
    }
    return beyondAscii;
}

// The UTF-8 name of a Unicode Path field whose CRC matches the stored name, or null. A field that
// does not match was written for another name, by a tool that renamed the entry since.
const char* unicodePathName(const char* name, std::size_t nameLength,
                            const std::uint8_t* extraField, std::size_t extraFieldLength,
                            std::size_t& unicodeLength) {
    const std::uint8_t* field = extraField;
    const std::uint8_t* end = extraField + extraFieldLength;
    while (extraField != nullptr && static_cast<std::size_t>(end - field) >= extraFieldHeaderLength) {
        auto id = littleEndian<std::uint16_t>(field);
        auto size = static_cast<std::size_t>(littleEndian<std::uint16_t>(field + 2));
        field += extraFieldHeaderLength;
        if (size > static_cast<std::size_t>(end - field)) {
            return nullptr;
        }
        if (id == unicodePathExtraFieldId && size >= unicodePathHeaderLength &&
            field[0] == unicodePathVersion) {
            auto storedCrc = littleEndian<std::uint32_t>(field + 1);
            auto nameCrc = crc32(0, reinterpret_cast<const Bytef*>(name),
                                 static_cast<uInt>(nameLength));
            if (storedCrc != nameCrc) {
                return nullptr;
            }
            unicodeLength = size - unicodePathHeaderLength;
            return reinterpret_cast<const char*>(field + unicodePathHeaderLength);
        }
        field += size;
    }
    return nullptr;
}

// Converts `length` bytes into `buffer` as terminated wide text; no conversion gives more units
// than it has bytes.
const wchar_t* convert(unsigned codePage, const char* text, std::size_t length,
                       std::vector<wchar_t>& buffer) {
    buffer.resize(length + 1);
    int units = static_cast<int>(length);
    int written = units == 0 ? 0 : MultiByteToWideChar(codePage, 0, text, units, buffer.data(), units);
    buffer[written > 0 ? static_cast<std::size_t>(written) : 0] = 0;
    return buffer.data();
}

} // namespace

const wchar_t* decodeEntryName(const char* name, std::size_t nameLength, std::uint16_t flags,
                               const std::uint8_t* extraField, std::size_t extraFieldLength,
                               std::vector<wchar_t>& buffer, bool* unicodePathUsed) {
    if (unicodePathUsed != nullptr) {
        *unicodePathUsed = false;
    }
    std::size_t length = lengthBeforeNul(name, nameLength);
    if (flags & utf8NameFlag) {
        return convert(CP_UTF8, name, length, buffer);
    }
    std::size_t unicodeLength = 0;
    if (const char* unicode =
            unicodePathName(name, nameLength, extraField, extraFieldLength, unicodeLength)) {
        if (unicodePathUsed != nullptr) {
            *unicodePathUsed = true;
        }
        return convert(CP_UTF8, unicode, lengthBeforeNul(unicode, unicodeLength), buffer);
    }
    // DOS and Windows archivers wrote names in the OEM code page; so read Windows' own compressed
    // folders, 7-Zip and CPython.
    return convert(isUtf8BeyondAscii(name, length) ? CP_UTF8 : CP_OEMCP, name, length, buffer);
}

bool hostSeparatesWithBackslash(std::uint16_t versionMadeBy) {
    switch (versionMadeBy >> 8) {
    case hostMsDos:
    case hostOs2:
    case hostNtfs:
    case hostVfat:
        return true;
    default:
        return false;
    }
}

void useSlashSeparators(std::vector<wchar_t>& buffer) {
    std::replace(buffer.begin(), buffer.end(), L'\\', L'/');
}

} // namespace KAV
