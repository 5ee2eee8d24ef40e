// Stored (method 0): the packed bytes are the entry's bytes.
#include "extract/EntrySource.h"
#include "extract/MethodDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace KAV {

namespace {

class StoredDecoder : public MethodDecoder {
public:
    DecodeResult begin(EntrySource& source, const ZipEntry& entry,
                       DictionaryBudget::Reservation&) override {
        // Both sizes are the same for a stored entry: told before any byte is written.
        if (source.left() != entry.uncompressedSize) {
            return failure(DecodeStatus::sizeMismatch, L"size mismatch");
        }
        return DecodeResult{};
    }
    DecodeResult decode(MethodBuffers& buffers) override {
        std::size_t length = std::min(buffers.inputLength, buffers.outputSpace);
        // An empty entry has no input at all, not even a piece to point at.
        if (length > 0) {
            std::memcpy(buffers.output, buffers.input, length);
        }
        buffers.input += length;
        buffers.inputLength -= length;
        buffers.output += length;
        buffers.outputSpace -= length;
        buffers.ended = buffers.lastInput && buffers.inputLength == 0;
        return DecodeResult{};
    }
};

} // namespace

std::unique_ptr<MethodDecoder> makeStoredDecoder() {
    return std::make_unique<StoredDecoder>();
}

} // namespace KAV
