#include "entries/EntryMethod.h"

#include "zip/ZipRecords.h"

#include <cwchar>

namespace KAV {

namespace {

const wchar_t unknownPrefix[] = L"Method";

struct KnownMethod {
    std::uint16_t method;
    const wchar_t* name;
};

const KnownMethod knownMethods[] = {
    {storedMethod, L"Stored"},
    {deflateMethod, L"Deflate"},
    {9, L"Deflate64"},
    {12, L"BZip2"},
    {14, L"LZMA"},
    {93, L"Zstandard"},
    {95, L"XZ"},
    {98, L"PPMd"},
};

// Every text in alphabetical order; "Method N" takes the place of "Method".
const wchar_t* const alphabetical[] = {
    L"AES",  L"AES-128",    L"AES-192", L"AES-256", L"BZip2", L"Deflate",  L"Deflate64",
    L"LZMA", unknownPrefix, L"PPMd",    L"Stored",  L"XZ",    L"Zstandard"};

const wchar_t* knownName(std::uint16_t method) {
    for (const KnownMethod& known : knownMethods) {
        if (known.method == method) {
            return known.name;
        }
    }
    return nullptr;
}

// The method's own text, or null for a method shown by its number.
const wchar_t* fixedText(std::uint16_t method, AesStrength aes) {
    if (method != aesMethod) {
        return knownName(method);
    }
    switch (aes) {
    case AesStrength::aes128:
        return L"AES-128";
    case AesStrength::aes192:
        return L"AES-192";
    case AesStrength::aes256:
        return L"AES-256";
    default:
        return L"AES";
    }
}

} // namespace

std::wstring methodText(std::uint16_t method, AesStrength aes) {
    const wchar_t* text = fixedText(method, aes);
    return text != nullptr ? std::wstring(text)
                           : std::wstring(unknownPrefix) + L" " + std::to_wstring(method);
}

std::uint64_t methodRank(std::uint16_t method, AesStrength aes) {
    // Ranked on every comparison while rows arrive sorted by method, so no text is built here.
    const wchar_t* fixed = fixedText(method, aes);
    const wchar_t* text = fixed != nullptr ? fixed : unknownPrefix;
    std::uint64_t place = 0;
    while (place < sizeof alphabetical / sizeof alphabetical[0] &&
           std::wcscmp(text, alphabetical[place]) != 0) {
        ++place;
    }
    // Unknown methods among themselves by number.
    return place * 65536 + (fixed != nullptr ? 0 : method);
}

} // namespace KAV
