// Gathers a scan's rows and hands them to the window that shows them a batch at a time, so that a
// row costs no message of its own and the first rows still show at once.
#pragma once

#include "entries/EntryRow.h"

#include <cstddef>

namespace KAV {

class EntryRowBatcher {
public:
    static constexpr std::size_t batchRows = 4096;
    static constexpr DWORD batchMilliseconds = 100;

    explicit EntryRowBatcher(HWND receiver) : receiver(receiver) {}

    // Hands the batch over once it is full or its first row waited long enough.
    void add(EntryRow&& row);
    // Hands over what is gathered (sent: the receiver has taken the rows when this returns).
    void flush();

private:
    HWND receiver;
    EntryBatch batch;
    DWORD batchStarted = 0;
};

} // namespace KAV
