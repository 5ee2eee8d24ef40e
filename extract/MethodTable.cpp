#include "extract/MethodTable.h"

#include "zip/ZipRecords.h"

#include <algorithm>

namespace KAV {

// Each defined in its decoder's own file.
std::unique_ptr<MethodDecoder> makeStoredDecoder();
std::unique_ptr<MethodDecoder> makeDeflateDecoder();
std::unique_ptr<MethodDecoder> makeBZip2Decoder();
std::unique_ptr<MethodDecoder> makeLzmaDecoder();
std::unique_ptr<MethodDecoder> makeXzDecoder();
std::unique_ptr<MethodDecoder> makeZstandardDecoder();
std::unique_ptr<MethodDecoder> makePpmdDecoder();
std::unique_ptr<MethodDecoder> makeDeflate64Decoder();

namespace {

// In the order of their numbers, as the format's own list gives them.
const CompressionMethod methods[] = {
    {storedMethod, L"Stored", makeStoredDecoder},
    {1, L"Shrink", nullptr},
    {2, L"Reduce", nullptr},
    {3, L"Reduce", nullptr},
    {4, L"Reduce", nullptr},
    {5, L"Reduce", nullptr},
    {6, L"Implode", nullptr},
    {deflateMethod, L"Deflate", makeDeflateDecoder},
    {9, L"Deflate64", makeDeflate64Decoder},
    {10, L"PKWARE DCL Implode", nullptr},
    {12, L"BZip2", makeBZip2Decoder},
    {14, L"LZMA", makeLzmaDecoder},
    {18, L"IBM TERSE", nullptr},
    {19, L"IBM LZ77", nullptr},
    // The number WinZip gave Zstandard before the format's list gave it 93.
    {20, L"Zstandard", makeZstandardDecoder},
    {93, L"Zstandard", makeZstandardDecoder},
    {94, L"MP3", nullptr},
    {95, L"XZ", makeXzDecoder},
    {96, L"JPEG", nullptr},
    {97, L"WavPack", nullptr},
    {98, L"PPMd", makePpmdDecoder},
};

} // namespace

const CompressionMethod* findMethod(std::uint16_t number) {
    const CompressionMethod* found =
        std::lower_bound(std::begin(methods), std::end(methods), number,
                         [](const CompressionMethod& method, std::uint16_t wanted) {
                             return method.number < wanted;
                         });
    return found != std::end(methods) && found->number == number ? found : nullptr;
}

std::wstring methodName(std::uint16_t number) {
    const CompressionMethod* method = findMethod(number);
    return method != nullptr ? std::wstring(method->name) : L"Method " + std::to_wstring(number);
}

const CompressionMethod* methodsBegin() {
    return std::begin(methods);
}

const CompressionMethod* methodsEnd() {
    return std::end(methods);
}

} // namespace KAV
