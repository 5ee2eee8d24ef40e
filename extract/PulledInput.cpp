#include "extract/PulledInput.h"

#include "extract/EntrySource.h"

#include <algorithm>

namespace KAV {

void PulledInput::begin(EntrySource& entrySource) {
    source = &entrySource;
    cursor = end = nullptr;
    exhausted = false;
}

void PulledInput::take(const MethodBuffers& buffers) {
    cursor = buffers.input;
    end = buffers.input + buffers.inputLength;
}

void PulledInput::give(MethodBuffers& buffers) const {
    buffers.input = cursor;
    buffers.inputLength = static_cast<std::size_t>(end - cursor);
}

std::size_t PulledInput::read(std::uint8_t* bytes, std::size_t length) {
    if (cursor == end && !nextPiece()) {
        return 0;
    }
    std::size_t taken = std::min(length, static_cast<std::size_t>(end - cursor));
    std::copy_n(cursor, taken, bytes);
    cursor += taken;
    return taken;
}

// The source reads into the buffer of the piece just used up, which nothing points into any more.
bool PulledInput::nextPiece() {
    std::size_t length = 0;
    if (source->left() == 0 || !source->next(cursor, length) || length == 0) {
        exhausted = true;
        cursor = end = nullptr;
        return false;
    }
    end = cursor + length;
    return true;
}

} // namespace KAV
