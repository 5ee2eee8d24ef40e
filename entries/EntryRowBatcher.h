// Gathers a scan's rows and leaves them in the window's mailbox a batch at a time, so that a row
// costs no hand-over of its own and the first rows still show at once. Each batch goes into the
// archive's folder index as it is handed over, under the places the entry table will give its
// rows, so that the window gets the index whole at the scan's end.
#pragma once

#include "entries/EntryRow.h"
#include "entries/ScanFolders.h"

#include <cstddef>
#include <memory>

namespace KAV {

class EntryRowMailbox;

class EntryRowBatcher {
public:
    static constexpr std::size_t batchRows = 4096;
    // The first rows go soon, so that the list shows them at once; a small archive's rows wait
    // for the scan's end, so that the list counts and draws its rows once.
    static constexpr DWORD firstBatchMilliseconds = 30;
    static constexpr DWORD batchMilliseconds = 100;

    EntryRowBatcher(std::shared_ptr<EntryRowMailbox> mailbox, unsigned serial)
        : mailbox(std::move(mailbox)), serial(serial), folders(std::make_shared<ScanFolders>()) {}

    // Hands the batch over once it is full or its first row waited long enough.
    void add(EntryRow&& row);
    // Hands over what is gathered, sorted by name: the list shows rows by name until a column is
    // clicked, and sorting here spares the window's thread.
    void flush();
    // The folders of the rows handed over so far; the scan's thread adds to them until its end.
    const std::shared_ptr<ScanFolders>& getFolders() const { return folders; }

private:
    std::shared_ptr<EntryRowMailbox> mailbox;
    unsigned serial;
    EntryBatch batch;
    DWORD batchStarted = 0;
    bool firstHandedOver = false;
    std::shared_ptr<ScanFolders> folders;
    // The rows handed over so far: the entry table's place of the next one.
    int handedOver = 0;
};

} // namespace KAV
