#include "entries/KavZipFileParser.h"

#include "entries/EntryList.h"
#include "entries/EntryTable.h"
#include "zip/DosDateTime.h"

#include <utility>

namespace KAV {

KavZipFileParser::KavZipFileParser(EntryList* entryList, SystemImageList* imageList)
    : imageList(imageList), mailbox(entryList->getMailbox()), serial(EntryRowMailbox::newSerial()),
      types(imageList), batcher(mailbox, serial) {}

void KavZipFileParser::onEntry(const ZipEntry& entry) {
    EntryRow row;
    row.encrypted = entry.encrypted();
    row.uncompressedSize = entry.uncompressedSize;
    row.compressedSize = entry.compressedSize;
    row.crc32 = entry.crc32;
    row.method = entry.method;
    row.aesStrength = entry.aesStrength;
    row.sizesKnown = entry.sizesKnown;
    types.describeFile(lastNameComponent(entry.name), row);
    addRow(row, entry);
}

void KavZipFileParser::onFolder(const ZipEntry& entry) {
    EntryRow row;
    row.folder = true;
    types.describeFolder(entry.name, row);
    addRow(row, entry);
}

void KavZipFileParser::onScanEnd(ScanEnd how) {
    if (factsTarget) {
        *factsTarget = getArchiveFacts();
    }
    // A stopped scan's rows are no longer looked at; they go with the scanner.
    if (how == ScanEnd::stopped) {
        mailbox->end(serial, how);
        return;
    }
    batcher.flush();
    const std::shared_ptr<ScanFolders>& folders = batcher.getFolders();
    EntryRow folderRow;
    types.describeFolder(L"folder/", folderRow);
    folders->folderType = folderRow.type;
    folders->folderIcon = folderRow.iconIndex;
    mailbox->end(serial, how, folders);
}

void KavZipFileParser::addRow(EntryRow& row, const ZipEntry& entry) {
    row.name = entry.name;
    // An empty foldedName stands for a name that folding leaves as it is, so the same text is not
    // held twice: "readme.txt" keeps one string, "README.txt" two.
    row.foldedName = foldName(row.name);
    if (row.foldedName == row.name) {
        row.foldedName.clear();
    }
    row.sortKey = makeSortKey(entry.name);
    row.dosDate = entry.dosDate;
    row.dosTime = entry.dosTime;
    // A date the system cannot show sorts before every real one.
    row.time = dateTimes.isValidDate(entry.dosDate) ? dosSortTime(entry.dosDate, entry.dosTime) : 0;
    // Files and folders share this count, which starts at 0 and gives each row its place in the
    // walk.
    row.directoryIndex = rowCount++;
    batcher.add(std::move(row));
}

} // namespace KAV
