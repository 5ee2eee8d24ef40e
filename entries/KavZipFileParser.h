// The scanner that fills the entry list: every entry becomes one row, with the shell's small icon
// and type name for the entry's kind, left in batches in the mailbox of the window that holds the
// list.
#pragma once

#include "entries/DateTimeText.h"
#include "entries/EntryRow.h"
#include "entries/EntryRowBatcher.h"
#include "entries/EntryRowMailbox.h"
#include "entries/ShellTypeCache.h"
#include "zip/ZipFileParser.h"

#include <cstdint>
#include <memory>

namespace KAV {

class EntryList;
class SystemImageList;

class KavZipFileParser : public ZipFileParser {
public:
    // The image list is not owned and must outlive the scan. The rows, then the scan's end, go to
    // the entry list's mailbox under a serial number of the scan's own, which the list takes
    // them under once it follows getSerial().
    KavZipFileParser(EntryList* entryList, SystemImageList* imageList);

    void onEntry(const ZipEntry& entry) override;
    void onFolder(const ZipEntry& entry) override;
    // Hands over the rows still gathered, unless the scan was stopped, then how the walk ended,
    // the same way.
    void onScanEnd(ScanEnd how) override;
    // The viewer writes nothing to its standard output: no closing line of a listing.
    void onDirectoryEnd() override {}

    unsigned getSerial() const { return serial; }
    // At the scan's end, before its end is handed over, the archive's facts are copied there.
    void reportFactsTo(std::shared_ptr<ArchiveFacts> target) { factsTarget = std::move(target); }

private:
    // Completes the row with what every row needs and gathers it for the next batch.
    void addRow(EntryRow& row, const ZipEntry& entry);

    SystemImageList* imageList;
    std::shared_ptr<EntryRowMailbox> mailbox;
    unsigned serial;
    std::shared_ptr<ArchiveFacts> factsTarget;
    ShellTypeCache types;
    DateTimeText dateTimes;
    EntryRowBatcher batcher;
    int rowCount = 0;
};

} // namespace KAV
