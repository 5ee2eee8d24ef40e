// Code-page conversion for the native build: windows-1252 for CP_ACP, 437 for CP_OEMCP, UTF-8 for
// CP_UTF8, and
// UTF-32 wide text. Malformed UTF-8 becomes U+FFFD, as the Windows conversion does without flags.
#include "native/Win32Native.h"

#include <string>

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// windows-1252 bytes 0x80 to 0x9F; the five bytes it leaves undefined map to the same code point.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code page 437 bytes 0x80 to 0xFF: the DOS letters, box drawing and symbols.
constexpr char16_t codePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Each decoder and encoder hands its output, unit by unit, to `emit`, so that a conversion can
// be counted and then written without a text in between.
template <typename Emit>
void decodeWindows1252(const unsigned char* bytes, std::size_t length, const Emit& emit) {
    for (std::size_t index = 0; index < length; ++index) {
        unsigned char byte = bytes[index];
        emit(byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : char32_t{byte});
    }
}

template <typename Emit>
void decodeCodePage437(const unsigned char* bytes, std::size_t length, const Emit& emit) {
    for (std::size_t index = 0; index < length; ++index) {
        unsigned char byte = bytes[index];
        emit(byte >= 0x80 ? codePage437High[byte - 0x80] : char32_t{byte});
    }
}

// Length of the sequence a lead byte starts and the smallest code point it may encode.
bool sequenceShape(unsigned char lead, int& length, char32_t& minimum) {
    if (lead < 0x80) {
        length = 1, minimum = 0;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, minimum = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, minimum = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, minimum = 0x10000;
    } else {
        return false;
    }
    return true;
}

template <typename Emit>
void decodeUtf8(const unsigned char* bytes, std::size_t length, const Emit& emit) {
    std::size_t index = 0;
    while (index < length) {
        int size;
        char32_t minimum;
        if (!sequenceShape(bytes[index], size, minimum)) {
            emit(replacementCharacter);
            ++index;
            continue;
        }
        char32_t code = size == 1 ? bytes[index] : bytes[index] & (0x7F >> size);
        int taken = 1;
        while (taken < size && index + taken < length && (bytes[index + taken] & 0xC0) == 0x80) {
            code = (code << 6) | (bytes[index + taken] & 0x3F);
            ++taken;
        }
        bool valid = taken == size && code >= minimum && code <= 0x10FFFF &&
                     !(code >= 0xD800 && code <= 0xDFFF);
        emit(valid ? code : replacementCharacter);
        index += taken;
    }
}

template <typename Emit> void encodeUtf8(char32_t code, const Emit& emit) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = replacementCharacter;
    }
    if (code < 0x80) {
        emit(code);
    } else if (code < 0x800) {
        emit(0xC0 | (code >> 6));
        emit(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        emit(0xE0 | (code >> 12));
        emit(0x80 | ((code >> 6) & 0x3F));
        emit(0x80 | (code & 0x3F));
    } else {
        emit(0xF0 | (code >> 18));
        emit(0x80 | ((code >> 12) & 0x3F));
        emit(0x80 | ((code >> 6) & 0x3F));
        emit(0x80 | (code & 0x3F));
    }
}

// Delivers a conversion the way the Windows calls do: a size query when the target is empty,
// otherwise the whole text or nothing. `convert` hands every unit of the text to its argument.
// A target is written in the same pass that counts, and never past its end.
template <typename Unit, typename Convert>
int deliver(Convert convert, Unit* target, int targetLength) {
    int needed = 0;
    if (targetLength == 0) {
        convert([&needed](char32_t) { ++needed; });
        return needed;
    }
    if (target != nullptr) {
        convert([&needed, target, targetLength](char32_t unit) {
            if (needed < targetLength) {
                target[needed] = static_cast<Unit>(unit);
            }
            ++needed;
        });
    }
    if (target == nullptr || needed > targetLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return needed;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD, const char* source, int sourceLength, wchar_t* target,
                        int targetLength) {
    if (source == nullptr || sourceLength == 0 || (codePage != CP_ACP && codePage != CP_OEMCP && codePage != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t length = sourceLength < 0 ? std::char_traits<char>::length(source) + 1
                                          : static_cast<std::size_t>(sourceLength);
    auto* bytes = reinterpret_cast<const unsigned char*>(source);
    auto convert = [codePage, bytes, length](auto emit) {
        if (codePage == CP_UTF8) {
            decodeUtf8(bytes, length, emit);
        } else if (codePage == CP_OEMCP) {
            decodeCodePage437(bytes, length, emit);
        } else {
            decodeWindows1252(bytes, length, emit);
        }
    };
    return deliver(convert, target, targetLength);
}

int WideCharToMultiByte(UINT codePage, DWORD, const wchar_t* source, int sourceLength, char* target,
                        int targetLength, const char*, BOOL* usedDefaultChar) {
    if (source == nullptr || sourceLength == 0 || codePage != CP_UTF8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t length = sourceLength < 0 ? std::char_traits<wchar_t>::length(source) + 1
                                          : static_cast<std::size_t>(sourceLength);
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = FALSE;
    }
    auto convert = [source, length](auto emit) {
        for (std::size_t index = 0; index < length; ++index) {
            encodeUtf8(static_cast<char32_t>(source[index]), emit);
        }
    };
    return deliver(convert, target, targetLength);
}

LONG GetDialogBaseUnits() {
    return (16 << 16) | 8;
}
