#include "entries/EntryRowMailbox.h"

#include <atomic>
#include <utility>

namespace KAV {

unsigned EntryRowMailbox::newSerial() {
    static std::atomic<unsigned> last{0};
    unsigned serial = ++last;
    // After four billion scans the count wraps; 0 stays the "no scan" mark.
    return serial != 0 ? serial : ++last;
}

void EntryRowMailbox::follow(unsigned serial) {
    std::deque<EntryBatch> dropped;
    {
        std::lock_guard<std::mutex> guard(lock);
        followedSerial = serial;
        dropped.swap(waitingBatches);
        waitingEnd.reset();
        waitingFolders.reset();
    }
    // The rows are freed here, outside the lock.
}

void EntryRowMailbox::deliver(unsigned serial, EntryBatch& batch) {
    EntryBatch dropped;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (serial == followedSerial) {
            waitingBatches.push_back(std::move(batch));
            announce();
        } else {
            dropped.swap(batch);
        }
    }
    batch.clear();
}

void EntryRowMailbox::end(unsigned serial, ZipFileParser::ScanEnd how,
                          std::shared_ptr<const ScanFolders> folders) {
    std::lock_guard<std::mutex> guard(lock);
    if (serial == followedSerial) {
        waitingEnd = how;
        waitingFolders = std::move(folders);
        announce();
    }
}

EntryRowMailbox::Delivery EntryRowMailbox::take(bool keepLooking, std::size_t rowLimit) {
    Delivery taken;
    std::lock_guard<std::mutex> guard(lock);
    std::size_t rows = 0;
    while (!waitingBatches.empty() && rows < rowLimit) {
        rows += waitingBatches.front().size();
        taken.batches.push_back(std::move(waitingBatches.front()));
        waitingBatches.pop_front();
    }
    if (waitingBatches.empty()) {
        std::swap(taken.end, waitingEnd);
        std::swap(taken.folders, waitingFolders);
    }
    windowComing = keepLooking || !taken.empty();
    return taken;
}

unsigned EntryRowMailbox::followed() const {
    std::lock_guard<std::mutex> guard(lock);
    return followedSerial;
}

void EntryRowMailbox::announce() {
    if (!windowComing) {
        // A window that is gone, or a full queue, takes no message: the next delivery tries again.
        windowComing = PostMessageW(receiver, WM_ENTRY_ROWS, 0, 0) != 0;
    }
}

} // namespace KAV
