#include "entries/EntryMethod.h"

#include "extract/MethodTable.h"
#include "zip/ZipRecords.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <vector>

namespace KAV {

namespace {

const wchar_t unknownPrefix[] = L"Method";

// The AES wrapper's texts, by the strength its 0x9901 field gives.
const wchar_t* const aesTexts[] = {L"AES", L"AES-128", L"AES-192", L"AES-256"};

// The method's own text, or null for a method shown by its number.
const wchar_t* fixedText(std::uint16_t method, AesStrength aes) {
    if (method == aesMethod) {
        auto strength = static_cast<std::size_t>(aes);
        return strength < std::size(aesTexts) ? aesTexts[strength] : aesTexts[0];
    }
    const CompressionMethod* known = findMethod(method);
    return known != nullptr ? known->name : nullptr;
}

bool before(const wchar_t* left, const wchar_t* right) {
    return std::wcscmp(left, right) < 0;
}

// Every text the column shows, in alphabetical order; "Method" stands for "Method N".
const std::vector<const wchar_t*>& alphabetical() {
    static const std::vector<const wchar_t*> texts = [] {
        std::vector<const wchar_t*> all(std::begin(aesTexts), std::end(aesTexts));
        all.push_back(unknownPrefix);
        for (const CompressionMethod* method = methodsBegin(); method != methodsEnd(); ++method) {
            all.push_back(method->name);
        }
        std::sort(all.begin(), all.end(), before);
        all.erase(std::unique(all.begin(), all.end(),
                              [](const wchar_t* left, const wchar_t* right) {
                                  return std::wcscmp(left, right) == 0;
                              }),
                  all.end());
        return all;
    }();
    return texts;
}

} // namespace

std::wstring methodText(std::uint16_t method, AesStrength aes) {
    return method == aesMethod ? std::wstring(fixedText(method, aes)) : methodName(method);
}

std::uint64_t methodRank(std::uint16_t method, AesStrength aes) {
    // Ranked on every comparison while rows arrive sorted by method, so no text is built here.
    const wchar_t* fixed = fixedText(method, aes);
    const std::vector<const wchar_t*>& texts = alphabetical();
    std::uint64_t place = static_cast<std::uint64_t>(
        std::lower_bound(texts.begin(), texts.end(), fixed != nullptr ? fixed : unknownPrefix,
                         before) -
        texts.begin());
    // Unknown methods among themselves by number.
    return place * 65536 + (fixed != nullptr ? 0 : method);
}

} // namespace KAV
