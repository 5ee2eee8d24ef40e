// A liblzma stream, ended when it is replaced or destroyed, and the step and the failures that the
// LZMA and XZ decoders share.
#pragma once

#include "extract/MethodDecoder.h"

#include <lzma.h>

namespace KAV {

class LzmaStream {
public:
    LzmaStream() = default;
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;
    ~LzmaStream() { lzma_end(&stream); }

    // Ends what an earlier entry left, ready for the decoder's own init.
    lzma_stream& fresh() {
        lzma_end(&stream);
        stream = LZMA_STREAM_INIT;
        return stream;
    }
    // One lzma_code step over the buffers; `format` names the method in the reasons.
    DecodeResult decode(MethodBuffers& buffers, const wchar_t* format);
    // The failure an init or a step answered: memory, or damaged data in words.
    DecodeResult failed(lzma_ret status, const wchar_t* format) const;

private:
    lzma_stream stream = LZMA_STREAM_INIT;
};

} // namespace KAV
