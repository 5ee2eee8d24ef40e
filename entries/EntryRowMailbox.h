// Where scan threads leave their rows for the window that shows them: a locked buffer that the
// window empties when it gets to it, announced by at most one WM_ENTRY_ROWS at a time, so that the
// scan never waits for the window and the window's queue never fills with rows.
#pragma once

#include "entries/EntryRow.h"
#include "entries/ScanFolders.h"
#include "zip/ZipFileParser.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace KAV {

class EntryRowMailbox {
public:
    // What the window takes in one go: the batches in the order they came, then the scan's end
    // once its last rows are among them.
    struct Delivery {
        std::vector<EntryBatch> batches;
        std::optional<ZipFileParser::ScanEnd> end;
        // With the end: the archive's folders, whole.
        std::shared_ptr<const ScanFolders> folders;

        bool empty() const { return batches.empty() && !end; }
    };

    // The rows are announced to `receiver`.
    explicit EntryRowMailbox(HWND receiver) : receiver(receiver) {}
    EntryRowMailbox(const EntryRowMailbox&) = delete;
    EntryRowMailbox& operator=(const EntryRowMailbox&) = delete;

    // A number no scan of this process has had before, never 0: a thread's id is reused by the
    // system once its thread has ended, a serial number never is.
    static unsigned newSerial();

    // Keeps only the rows of the scan with `serial` from now on, 0 for none; what waits from
    // another scan is freed.
    void follow(unsigned serial);
    // From a scan thread: keeps the batch's rows when the scan is the one followed, frees them
    // otherwise. Either way `batch` is left empty.
    void deliver(unsigned serial, EntryBatch& batch);
    // From a scan thread, after its last rows: how the scan ended, and the folders of its rows,
    // which the scan's thread no longer touches.
    void end(unsigned serial, ZipFileParser::ScanEnd how,
             std::shared_ptr<const ScanFolders> folders = nullptr);
    // From the window: moves out the batches that wait, whole, until they hold `rowLimit` rows
    // or more, and the scan's end once no batch is left. When nothing waits and the window does
    // not `keepLooking`, the next delivery announces itself with a new WM_ENTRY_ROWS.
    Delivery take(bool keepLooking, std::size_t rowLimit);
    unsigned followed() const;

private:
    // Posts WM_ENTRY_ROWS unless one is on its way or the window keeps looking; holds the lock.
    void announce();

    const HWND receiver;
    mutable std::mutex lock;
    unsigned followedSerial = 0;
    std::deque<EntryBatch> waitingBatches;
    std::optional<ZipFileParser::ScanEnd> waitingEnd;
    std::shared_ptr<const ScanFolders> waitingFolders;
    // A WM_ENTRY_ROWS is in the window's queue, or the window looks again of its own accord.
    bool windowComing = false;
};

} // namespace KAV
