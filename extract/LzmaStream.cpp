#include "extract/LzmaStream.h"

#include "extract/DictionaryLimit.h"
#include "extract/StreamBuffers.h"

namespace KAV {

lzma_ret LzmaStream::step(MethodBuffers& buffers) {
    giveBuffers(stream, buffers);
    lzma_ret status = lzma_code(&stream, buffers.lastInput ? LZMA_FINISH : LZMA_RUN);
    takeBuffers(stream, buffers);
    buffers.ended = status == LZMA_STREAM_END;
    return status;
}

DecodeResult LzmaStream::outcome(lzma_ret status, const wchar_t* format) const {
    // LZMA_BUF_ERROR only says that nothing could move; the caller tells why.
    if (status == LZMA_OK || status == LZMA_STREAM_END || status == LZMA_BUF_ERROR) {
        return DecodeResult{};
    }
    return failed(status, format);
}

DecodeResult LzmaStream::failed(lzma_ret status, const wchar_t* format) const {
    std::wstring name = format;
    switch (status) {
    case LZMA_MEM_ERROR:
        return failure(DecodeStatus::damagedData, L"out of memory");
    case LZMA_MEMLIMIT_ERROR:
        return needsMemory(lzma_memusage(&stream));
    case LZMA_FORMAT_ERROR:
        return failure(DecodeStatus::damagedData, L"damaged data (no " + name + L" header)");
    case LZMA_OPTIONS_ERROR:
        return failure(DecodeStatus::damagedData,
                       L"damaged data (" + name + L" options not supported)");
    case LZMA_UNSUPPORTED_CHECK:
        return failure(DecodeStatus::damagedData,
                       L"damaged data (" + name + L" check type not supported)");
    default:
        return failure(DecodeStatus::damagedData, L"damaged data (" + name + L" data error)");
    }
}

} // namespace KAV
