// Zstandard (method 93, and 20 as WinZip first numbered it), decoded by libzstd's streaming
// decoder: the entry holds one or more frames, each checked by its own checksum when it has one.
#include "extract/DictionaryLimit.h"
#include "extract/MethodDecoder.h"

#include <memory>
// The frame header and the window limits are in the part of zstd.h for static linking, as here.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>
#include <zstd_errors.h>

namespace KAV {

namespace {

constexpr std::size_t frameMagicLength = 4;
// A context whose buffers grew past this for an entry's window is freed when the entry ends, its
// window with it; a smaller one is kept for the next entry.
constexpr std::size_t keptContextLength = 1 << 20;

// The largest window log at most `limit` bytes, in the range libzstd takes.
int windowLogWithin(std::uint64_t limit) {
    int log = ZSTD_WINDOWLOG_MIN;
    while (log < ZSTD_WINDOWLOG_MAX && (std::uint64_t(1) << (log + 1)) <= limit) {
        ++log;
    }
    return log;
}

class ZstandardDecoder : public MethodDecoder {
public:
    ~ZstandardDecoder() override { ZSTD_freeDCtx(context); }

    DecodeResult begin(EntrySource&, const ZipEntry&,
                       DictionaryBudget::Reservation& reservation) override {
        held = &reservation;
        frameStarts = true;
        if (context == nullptr) {
            context = ZSTD_createDCtx();
        }
        if (context == nullptr || ZSTD_isError(ZSTD_DCtx_reset(context, ZSTD_reset_session_only)) ||
            ZSTD_isError(ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax,
                                                windowLogWithin(reservation.entryLimit())))) {
            return failure(DecodeStatus::damagedData, L"out of memory");
        }
        return DecodeResult{};
    }
    DecodeResult decode(MethodBuffers& buffers) override {
        if (frameStarts) {
            frameStarts = false;
            DecodeResult reserved = reserveWindow(buffers);
            if (!reserved.ok()) {
                return reserved;
            }
        }
        ZSTD_inBuffer in{buffers.input, buffers.inputLength, 0};
        ZSTD_outBuffer out{buffers.output, buffers.outputSpace, 0};
        std::size_t hint = ZSTD_decompressStream(context, &out, &in);
        buffers.input += in.pos;
        buffers.inputLength -= in.pos;
        buffers.output += out.pos;
        buffers.outputSpace -= out.pos;
        if (ZSTD_isError(hint)) {
            const char* name = ZSTD_getErrorName(hint);
            std::wstring reason = L"damaged data (";
            reason.append(name, name + std::char_traits<char>::length(name));
            return failure(DecodeStatus::damagedData, reason + L")");
        }
        // 0 ends a frame, all of it given out. Another frame may follow it; bytes that start
        // none end the stream, and are left unread as after any method's stream.
        if (hint == 0) {
            bool frameFollows = buffers.inputLength >= frameMagicLength
                                    ? ZSTD_isFrame(buffers.input, buffers.inputLength) != 0
                                    : !buffers.lastInput;
            buffers.ended = !frameFollows;
            frameStarts = frameFollows;
        }
        return DecodeResult{};
    }
    void end() override {
        if (context != nullptr && ZSTD_sizeof_DCtx(context) > keptContextLength) {
            ZSTD_freeDCtx(context);
            context = nullptr;
        }
    }

private:
    // A frame's header gives the window it needs, to refuse or reserve before any allocation. A
    // header cut by the end of the input's piece is bounded by the window limit alone.
    DecodeResult reserveWindow(const MethodBuffers& buffers) {
        ZSTD_frameHeader header{};
        if (ZSTD_getFrameHeader(&header, buffers.input, buffers.inputLength) != 0 ||
            header.frameType == ZSTD_skippableFrame) {
            return DecodeResult{};
        }
        if (header.windowSize > held->entryLimit()) {
            return needsMemory(header.windowSize);
        }
        // The window is not allocated beyond the frame's content when the header gives its size.
        const std::size_t buffer =
            ZSTD_decodingBufferSize_min(header.windowSize, header.frameContentSize);
        return held->reserve(ZSTD_isError(buffer) ? header.windowSize : buffer);
    }

    ZSTD_DCtx* context = nullptr;
    DictionaryBudget::Reservation* held = nullptr;
    bool frameStarts = true;
};

} // namespace

std::unique_ptr<MethodDecoder> makeZstandardDecoder() {
    return std::make_unique<ZstandardDecoder>();
}

} // namespace KAV
