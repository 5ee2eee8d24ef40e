// XZ (method 95): the entry holds one .xz stream, decoded by liblzma's stream decoder, which also
// checks the stream's own CRC or hash.
#include "extract/DictionaryLimit.h"
#include "extract/LzmaStream.h"

#include <memory>

namespace KAV {

namespace {

// The decoder's state beside its dictionary, which the limit leaves room for.
constexpr std::uint64_t decoderStateAllowance = 8 * megabyte;
// The memory limit a stream starts with, below any block's need.
constexpr std::uint64_t noMemory = 1;

class XzDecoder : public MethodDecoder {
public:
    DecodeResult begin(EntrySource&, const ZipEntry&,
                       DictionaryBudget::Reservation& reservation) override {
        held = &reservation;
        // Each block stops at its header with LZMA_MEMLIMIT_ERROR and the memory it needs, which
        // is reserved before the block's state is made.
        lzma_ret status = lzma_stream_decoder(&stream.fresh(), noMemory, 0);
        return status == LZMA_OK ? DecodeResult{} : stream.failed(status, L"XZ");
    }
    DecodeResult decode(MethodBuffers& buffers) override {
        lzma_ret status;
        while ((status = stream.step(buffers)) == LZMA_MEMLIMIT_ERROR) {
            DecodeResult allowed = allowBlock();
            if (!allowed.ok()) {
                return allowed;
            }
        }
        return stream.outcome(status, L"XZ");
    }
    void end() override { stream.end(); }

private:
    DecodeResult allowBlock() {
        const std::uint64_t needed = stream.memoryNeeded();
        if (needed > held->entryLimit() + decoderStateAllowance) {
            return needsMemory(needed);
        }
        DecodeResult reserved = held->reserve(needed);
        if (!reserved.ok()) {
            return reserved;
        }
        return stream.allowMemory(held->bytes()) ? DecodeResult{} : needsMemory(needed);
    }

    LzmaStream stream;
    DictionaryBudget::Reservation* held = nullptr;
};

} // namespace

std::unique_ptr<MethodDecoder> makeXzDecoder() {
    return std::make_unique<XzDecoder>();
}

} // namespace KAV
