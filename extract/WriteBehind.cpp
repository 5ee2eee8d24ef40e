#include "extract/WriteBehind.h"

#include <algorithm>

namespace KAV {

WriteBehind::~WriteBehind() {
    if (writer.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        work.notify_one();
        writer.join();
    }
}

void WriteBehind::start(EntrySink& sink) {
    if (!writer.joinable()) {
        for (auto& buffer : buffers) {
            buffer.resize(bufferLength);
        }
        writer = std::thread(&WriteBehind::run, this);
    }
    std::lock_guard<std::mutex> hold(lock);
    target = &sink;
    failed = false;
}

bool WriteBehind::write(const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const std::size_t taken = std::min(length, bufferLength - filled);
        std::copy_n(bytes, taken, buffers[handed % bufferCount].data() + filled);
        filled += taken;
        bytes += taken;
        length -= taken;
        if (filled == bufferLength) {
            hand();
        }
    }
    std::lock_guard<std::mutex> hold(lock);
    return !failed;
}

bool WriteBehind::finish() {
    if (filled > 0) {
        hand();
    }
    std::unique_lock<std::mutex> hold(lock);
    freed.wait(hold, [this] { return written == handed; });
    target = nullptr;
    return !failed;
}

void WriteBehind::hand() {
    std::unique_lock<std::mutex> hold(lock);
    lengths[handed % bufferCount] = filled;
    ++handed;
    filled = 0;
    work.notify_one();
    freed.wait(hold, [this] { return handed - written < bufferCount; });
}

void WriteBehind::run() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        work.wait(hold, [this] { return stopping || written < handed; });
        if (written == handed) {
            return;
        }
        const std::size_t index = written % bufferCount;
        EntrySink* sink = target;
        // After a failed write the rest of the entry is dropped: the target is discarded.
        const bool skip = failed;
        hold.unlock();
        const bool done = skip || sink->write(buffers[index].data(), lengths[index]);
        hold.lock();
        failed = failed || !done;
        ++written;
        freed.notify_one();
    }
}

} // namespace KAV
