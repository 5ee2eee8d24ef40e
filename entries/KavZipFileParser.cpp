#include "entries/KavZipFileParser.h"

#include "entries/EntryList.h"

#include <utility>

namespace KAV {

KavZipFileParser::KavZipFileParser(EntryList* entryList, SystemImageList* imageList)
    : imageList(imageList), mailbox(entryList->getMailbox()),
      serial(EntryRowMailbox::newSerial()), types(imageList), batcher(mailbox, serial) {}

void KavZipFileParser::onEntry(const wchar_t* name, bool encrypted, const wchar_t* dateText,
                               std::uint64_t uncompressedSize, std::uint64_t compressedSize) {
    EntryRow row;
    row.encrypted = encrypted;
    row.uncompressedSize = uncompressedSize;
    row.compressedSize = compressedSize;
    types.describeFile(lastNameComponent(name), row);
    addRow(row, name, dateText);
}

void KavZipFileParser::onFolder(const wchar_t* name, const wchar_t* dateText) {
    EntryRow row;
    row.folder = true;
    types.describeFolder(name, row);
    addRow(row, name, dateText);
}

void KavZipFileParser::onScanEnd(ScanEnd how) {
    batcher.flush();
    mailbox->end(serial, how);
}

void KavZipFileParser::addRow(EntryRow& row, const wchar_t* name, const wchar_t* dateText) {
    row.name = name;
    row.sortKey = makeSortKey(name);
    row.dateText = dateText;
    row.time = parseDateText(dateText);
    row.directoryIndex = rowCount++;
    batcher.add(std::move(row));
}

} // namespace KAV
