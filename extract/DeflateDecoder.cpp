// Deflate (method 8), inflated by zlib.
#include "extract/StreamBuffers.h"

#include <memory>
#include <zlib.h>

namespace KAV {

namespace {

// Deflate data in a ZIP entry has no zlib header: a raw stream with the largest window.
constexpr int rawDeflateWindowBits = -15;

// zlib's inflate state, made once and reset for each entry.
class DeflateDecoder : public MethodDecoder {
public:
    ~DeflateDecoder() override {
        if (ready) {
            inflateEnd(&stream);
        }
    }
    DecodeResult begin(EntrySource&, const ZipEntry&, std::uint64_t) override {
        // Also forgets any input an earlier entry left when it failed.
        stream.next_in = nullptr;
        stream.avail_in = 0;
        if (ready) {
            ready = inflateReset(&stream) == Z_OK;
        } else {
            ready = inflateInit2(&stream, rawDeflateWindowBits) == Z_OK;
        }
        return ready ? DecodeResult{} : failure(DecodeStatus::damagedData, L"out of memory");
    }
    DecodeResult decode(MethodBuffers& buffers) override {
        giveBuffers(stream, buffers);
        int status = ::inflate(&stream, Z_NO_FLUSH);
        takeBuffers(stream, buffers);
        buffers.ended = status == Z_STREAM_END;
        // Z_BUF_ERROR only says that nothing could move; the caller tells why.
        if (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) {
            return DecodeResult{};
        }
        std::wstring reason = L"damaged data";
        if (stream.msg != nullptr) {
            reason += L" (";
            reason.append(stream.msg, stream.msg + std::char_traits<char>::length(stream.msg));
            reason += L")";
        }
        return failure(DecodeStatus::damagedData, reason);
    }

private:
    z_stream stream{};
    bool ready = false;
};

} // namespace

std::unique_ptr<MethodDecoder> makeDeflateDecoder() {
    return std::make_unique<DeflateDecoder>();
}

} // namespace KAV
