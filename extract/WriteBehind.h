// Hands a large entry's pieces to a thread of its own that writes them, while the decoder goes on
// with the next ones: a fast method (Zstandard, a stored entry) spends as long in the system's
// writing as in its decoding, and the two then overlap. Each piece is copied into one of a few
// buffers that the thread writes in turn. The thread starts with the first entry that needs it and
// serves every later one of its worker.
#pragma once

#include "extract/EntrySink.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace KAV {

class WriteBehind : public EntrySink {
public:
    static constexpr std::size_t bufferLength = 64 * 1024;
    static constexpr std::size_t bufferCount = 4;
    // What a worker holds for it once it has met a large entry.
    static constexpr std::size_t memory = bufferLength * bufferCount;

    WriteBehind() = default;
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Stops the thread; finish() comes first.
    ~WriteBehind() override;

    // From here on the pieces go to `target`, until finish().
    void start(EntrySink& target);
    // False once a write of the target has failed; the target tells why.
    bool write(const std::uint8_t* bytes, std::size_t length) override;
    // Writes what is gathered and waits until the thread is done with the target, which may then
    // be committed or discarded; false when a write of it failed.
    bool finish();

private:
    // Gives the buffer being filled to the thread and waits for the next one to be free.
    void hand();
    void run();

    std::array<std::vector<std::uint8_t>, bufferCount> buffers;
    std::array<std::size_t, bufferCount> lengths{};
    // The buffer being filled is buffers[handed % bufferCount], `filled` bytes of it so far; the
    // thread writes the buffers handed before it in turn, `written` of them so far.
    std::size_t filled = 0;
    std::size_t handed = 0;
    std::size_t written = 0;
    EntrySink* target = nullptr;
    bool failed = false;
    bool stopping = false;
    std::mutex lock;
    // The thread waits on `work` for a buffer; the decoder on `freed` for the thread.
    std::condition_variable work;
    std::condition_variable freed;
    std::thread writer;
};

} // namespace KAV
