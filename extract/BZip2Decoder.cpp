// BZip2 (method 12), decoded by libbz2: the entry holds one bzip2 stream, header and all.
#include "extract/StreamBuffers.h"

#include <bzlib.h>
#include <memory>

namespace KAV {

namespace {

class BZip2Decoder : public MethodDecoder {
public:
    ~BZip2Decoder() override { end(); }
    // libbz2 has no reset: each entry gets a fresh state (blocks of at most 900 KB, about 3.6 MB).
    DecodeResult begin(EntrySource&, const ZipEntry&, DictionaryBudget::Reservation&) override {
        end();
        stream = bz_stream{};
        ready = BZ2_bzDecompressInit(&stream, 0, 0) == BZ_OK;
        return ready ? DecodeResult{} : failure(DecodeStatus::damagedData, L"out of memory");
    }
    DecodeResult decode(MethodBuffers& buffers) override {
        giveBuffers(stream, buffers);
        int status = BZ2_bzDecompress(&stream);
        takeBuffers(stream, buffers);
        buffers.ended = status == BZ_STREAM_END;
        switch (status) {
        case BZ_OK:
        case BZ_STREAM_END:
            return DecodeResult{};
        case BZ_DATA_ERROR_MAGIC:
            return failure(DecodeStatus::damagedData, L"damaged data (no BZip2 stream header)");
        case BZ_MEM_ERROR:
            return failure(DecodeStatus::damagedData, L"out of memory");
        default:
            return failure(DecodeStatus::damagedData, L"damaged data (BZip2 data error)");
        }
    }

private:
    void end() {
        if (ready) {
            BZ2_bzDecompressEnd(&stream);
            ready = false;
        }
    }

    bz_stream stream{};
    bool ready = false;
};

} // namespace

std::unique_ptr<MethodDecoder> makeBZip2Decoder() {
    return std::make_unique<BZip2Decoder>();
}

} // namespace KAV
