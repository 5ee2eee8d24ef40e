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
    // Frees the decoder's state, its dictionary with it.
    void end() { fresh(); }
    // One lzma_code step over the buffers; `format` names the method in the reasons.
    DecodeResult decode(MethodBuffers& buffers, const wchar_t* format) {
        return outcome(step(buffers), format);
    }
    // The step alone, and what its status means for the entry.
    lzma_ret step(MethodBuffers& buffers);
    DecodeResult outcome(lzma_ret status, const wchar_t* format) const;
    // What the decoder needs for the block it stopped at with LZMA_MEMLIMIT_ERROR, and the limit
    // raised to let it go on.
    std::uint64_t memoryNeeded() const { return lzma_memusage(&stream); }
    bool allowMemory(std::uint64_t bytes) { return lzma_memlimit_set(&stream, bytes) == LZMA_OK; }
    // The failure an init or a step answered: memory, or damaged data in words.
    DecodeResult failed(lzma_ret status, const wchar_t* format) const;

private:
    lzma_stream stream = LZMA_STREAM_INIT;
};

} // namespace KAV
