#include "entries/EntryRowBatcher.h"

#include "entries/EntryRowMailbox.h"

#include <algorithm>

namespace KAV {

void EntryRowBatcher::add(EntryRow&& row) {
    if (batch.empty()) {
        batchStarted = GetTickCount();
    }
    batch.push_back(std::move(row));
    const DWORD patience = firstHandedOver ? batchMilliseconds : firstBatchMilliseconds;
    // Unsigned subtraction stays right when the tick count wraps.
    if (batch.size() >= batchRows || GetTickCount() - batchStarted >= patience) {
        flush();
    }
}

void EntryRowBatcher::flush() {
    if (!batch.empty()) {
        std::sort(batch.begin(), batch.end(), precedesByName);
        for (const EntryRow& row : batch) {
            folders->index.add(FolderEntry{handedOver++, row.name, row.uncompressedSize,
                                           row.compressedSize, row.folder, row.dosDate,
                                           row.dosTime});
        }
        mailbox->deliver(serial, batch);
        firstHandedOver = true;
        batch.reserve(batchRows);
    }
}

} // namespace KAV
