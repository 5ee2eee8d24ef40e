#include "entries/EntryRowBatcher.h"

namespace KAV {

void EntryRowBatcher::add(EntryRow&& row) {
    if (batch.empty()) {
        batchStarted = GetTickCount();
    }
    batch.push_back(std::move(row));
    if (batch.size() >= batchRows || GetTickCount() - batchStarted >= batchMilliseconds) {
        flush();
    }
}

void EntryRowBatcher::flush() {
    if (!batch.empty()) {
        SendMessageW(receiver, WM_ENTRY_ROWS, GetCurrentThreadId(),
                     reinterpret_cast<LPARAM>(&batch));
    }
    // A receiver that is gone, or refused the batch, took nothing; the rows are dropped.
    batch.clear();
}

} // namespace KAV
