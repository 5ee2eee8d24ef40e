// Deflate (method 8). An entry whose packed and unpacked bytes fit in memory together is inflated
// at once by libdeflate, some twice as fast as zlib; a larger one streams through zlib a piece at a
// time. A stream libdeflate refuses, or that gives another size than the directory's, goes through
// zlib from the bytes held, so that the entry fails as it does when streamed, with zlib's reason.
#include "extract/EntrySource.h"
#include "extract/StreamBuffers.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <vector>
#include <zlib.h>

namespace KAV {

namespace {

// Deflate data in a ZIP entry has no zlib header: a raw stream with the largest window.
constexpr int rawDeflateWindowBits = -15;

// Counted so that no declared size, however large, wraps the sum into one that fits.
bool fitsWhole(std::uint64_t packed, std::uint64_t unpacked, std::size_t limit) {
    return packed <= limit && unpacked <= limit - packed;
}

// zlib's inflate state and libdeflate's, each made once and used again for each entry.
class DeflateDecoder : public MethodDecoder {
public:
    ~DeflateDecoder() override {
        if (ready) {
            inflateEnd(&stream);
        }
        if (wholeDecoder != nullptr) {
            libdeflate_free_decompressor(wholeDecoder);
        }
    }
    DecodeResult begin(EntrySource& source, const ZipEntry& entry,
                       DictionaryBudget::Reservation&) override {
        // Also forgets any input an earlier entry left when it failed.
        stream.next_in = nullptr;
        stream.avail_in = 0;
        heldInputLength = 0;
        decodedLeft = 0;
        decodedWhole = false;
        if (ready) {
            ready = inflateReset(&stream) == Z_OK;
        } else {
            ready = inflateInit2(&stream, rawDeflateWindowBits) == Z_OK;
        }
        if (!ready) {
            return failure(DecodeStatus::damagedData, L"out of memory");
        }
        if (fitsWhole(source.left(), entry.uncompressedSize, source.wholeEntryLimit())) {
            inflateWhole(source, static_cast<std::size_t>(entry.uncompressedSize));
        }
        return DecodeResult{};
    }
    DecodeResult decode(MethodBuffers& buffers) override {
        if (decodedWhole) {
            giveDecoded(buffers);
            return DecodeResult{};
        }
        // The packed bytes held after libdeflate refused them stand for the source's pieces.
        if (buffers.inputLength == 0 && heldInputLength > 0) {
            buffers.input = held.data();
            buffers.inputLength = heldInputLength;
            heldInputLength = 0;
        }
        return inflatePiece(buffers);
    }

private:
    // Reads the whole packed data (decrypted by the source) and inflates it after it in `held`.
    // When the file ends first nothing is taken, and zlib streams the entry to tell where.
    void inflateWhole(EntrySource& source, std::size_t unpacked) {
        const auto packed = static_cast<std::size_t>(source.left());
        // It only grows, within the limit: filling it afresh for each entry would cost time.
        held.resize(std::max(held.size(), packed + unpacked));
        if (!source.read(held.data(), packed)) {
            return;
        }
        if (wholeDecoder == nullptr) {
            wholeDecoder = libdeflate_alloc_decompressor();
        }
        std::size_t produced = 0;
        if (wholeDecoder != nullptr &&
            libdeflate_deflate_decompress(wholeDecoder, held.data(), packed, held.data() + packed,
                                          unpacked, &produced) == LIBDEFLATE_SUCCESS &&
            produced == unpacked) {
            decoded = held.data() + packed;
            decodedLeft = unpacked;
            decodedWhole = true;
        } else {
            heldInputLength = packed;
        }
    }
    // Hands on the bytes inflated whole, a piece of the caller's at a time.
    void giveDecoded(MethodBuffers& buffers) {
        const std::size_t length = std::min(decodedLeft, buffers.outputSpace);
        if (length > 0) {
            std::memcpy(buffers.output, decoded, length);
        }
        decoded += length;
        decodedLeft -= length;
        buffers.output += length;
        buffers.outputSpace -= length;
        buffers.ended = decodedLeft == 0;
    }
    DecodeResult inflatePiece(MethodBuffers& buffers) {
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

    z_stream stream{};
    bool ready = false;
    libdeflate_decompressor* wholeDecoder = nullptr;
    // An entry inflated whole: its packed bytes, then its unpacked ones; kept for the next entry.
    std::vector<std::uint8_t> held;
    // The packed bytes at the front of `held` that zlib is still to take.
    std::size_t heldInputLength = 0;
    bool decodedWhole = false;
    const std::uint8_t* decoded = nullptr;
    std::size_t decodedLeft = 0;
};

} // namespace

std::unique_ptr<MethodDecoder> makeDeflateDecoder() {
    return std::make_unique<DeflateDecoder>();
}

} // namespace KAV
