/*
 * Serves reads from one buffer, going back to the file only when the buffer lacks the bytes asked
 * for.
 */
#include "zip/ArchiveWindow.h"

#include <algorithm>

namespace KAV {

ByteCursor ArchiveWindow::view(std::uint64_t offset, std::size_t length) {
    std::uint64_t available = offset < file.length() ? file.length() - offset : 0;
    std::uint64_t wanted = std::min<std::uint64_t>({length, capacity, available});
    // The second test keeps the subtraction in the third from wrapping below zero, and `filled -
    // skipped` below as well.
    bool held = offset >= start && offset - start <= filled && filled - (offset - start) >= wanted;
    if (!held) {
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(capacity, file.length())));
        start = offset;
        filled = file.readAt(offset, buffer.data(), buffer.size());
    }
    std::size_t skipped = static_cast<std::size_t>(offset - start);
    return ByteCursor(buffer.data() + skipped, filled - skipped);
}

void ArchiveWindow::reset() {
    start = 0;
    filled = 0;
}

} // namespace KAV
