// LZMA (method 14), decoded by liblzma's raw LZMA1 decoder. The data starts with a header of its
// own: the LZMA SDK's version (two bytes), the length of the properties (two bytes, 5) and the
// properties: lc, lp and pb in one byte, then the dictionary's size. Flag bit 1 says that an end
// marker follows the data; without it the entry's size ends the stream.
#include "extract/DictionaryLimit.h"
#include "extract/EntrySource.h"
#include "extract/LzmaStream.h"
#include "zip/ByteCursor.h"

#include <algorithm>
#include <memory>

namespace KAV {

namespace {

constexpr std::size_t versionLength = 2;
constexpr std::size_t propertiesSizeLength = 2;
constexpr std::size_t propertiesLength = 5;
constexpr std::uint16_t endMarkerFlag = 0x0002;
// lc, lp and pb are packed as (pb * 5 + lp) * 9 + lc.
constexpr unsigned literalContextValues = 9;
constexpr unsigned literalPositionValues = 5;
constexpr unsigned largestPackedProperties = 9 * 5 * 5 - 1;

class LzmaDecoder : public MethodDecoder {
public:
    DecodeResult begin(EntrySource& source, const ZipEntry& entry,
                       DictionaryBudget::Reservation& reservation) override {
        std::uint8_t header[versionLength + propertiesSizeLength + propertiesLength];
        if (!source.read(header, sizeof header)) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
        const std::uint8_t* properties = header + versionLength + propertiesSizeLength;
        if (littleEndian<std::uint16_t>(header + versionLength) != propertiesLength ||
            properties[0] > largestPackedProperties) {
            return failure(DecodeStatus::damagedData, L"damaged data (no LZMA header)");
        }
        std::uint32_t dictionary = littleEndian32(properties + 1);
        if (dictionary > reservation.entryLimit()) {
            return needsMemory(dictionary);
        }
        lzma_options_lzma options{};
        options.lc = properties[0] % literalContextValues;
        options.lp = properties[0] / literalContextValues % literalPositionValues;
        options.pb = properties[0] / literalContextValues / literalPositionValues;
        // The stream reaches no further back than the entry's own bytes: a dictionary larger than
        // the entry is never filled, and is not allocated.
        options.dict_size = static_cast<std::uint32_t>(std::max<std::uint64_t>(
            LZMA_DICT_SIZE_MIN, std::min<std::uint64_t>(dictionary, entry.uncompressedSize)));
        options.ext_flags = (entry.flags & endMarkerFlag) != 0 ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
        lzma_set_ext_size(options, entry.uncompressedSize);
        const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options},
                                       {LZMA_VLI_UNKNOWN, nullptr}};
        // What the decoder allocates: the dictionary as cut to the entry, and its probabilities.
        // Options it cannot take have no figure, and are refused by its init.
        const std::uint64_t memory = lzma_raw_decoder_memusage(filters);
        if (memory != UINT64_MAX) {
            DecodeResult reserved = reservation.reserve(memory);
            if (!reserved.ok()) {
                return reserved;
            }
        }
        lzma_ret status = lzma_raw_decoder(&stream.fresh(), filters);
        return status == LZMA_OK ? DecodeResult{} : stream.failed(status, L"LZMA");
    }
    DecodeResult decode(MethodBuffers& buffers) override { return stream.decode(buffers, L"LZMA"); }
    void end() override { stream.end(); }

private:
    LzmaStream stream;
};

} // namespace

std::unique_ptr<MethodDecoder> makeLzmaDecoder() {
    return std::make_unique<LzmaDecoder>();
}

} // namespace KAV
