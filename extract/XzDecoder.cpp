// XZ (method 95): the entry holds one .xz stream, decoded by liblzma's stream decoder, which also
// checks the stream's own CRC or hash.
#include "extract/DictionaryLimit.h"
#include "extract/LzmaStream.h"

#include <memory>

namespace KAV {

namespace {

// The decoder's state beside its dictionary, which the limit leaves room for.
constexpr std::uint64_t decoderStateAllowance = 8 * megabyte;

class XzDecoder : public MethodDecoder {
public:
    DecodeResult begin(EntrySource&, const ZipEntry&, std::uint64_t dictionaryLimit) override {
        // A block whose dictionary passes the limit stops with LZMA_MEMLIMIT_ERROR, and the
        // memory it would need.
        lzma_ret status =
            lzma_stream_decoder(&stream.fresh(), dictionaryLimit + decoderStateAllowance, 0);
        return status == LZMA_OK ? DecodeResult{} : stream.failed(status, L"XZ");
    }
    DecodeResult decode(MethodBuffers& buffers) override { return stream.decode(buffers, L"XZ"); }

private:
    LzmaStream stream;
};

} // namespace

std::unique_ptr<MethodDecoder> makeXzDecoder() {
    return std::make_unique<XzDecoder>();
}

} // namespace KAV
