/*
 * Turns each entry and folder hook into parallel rows of a shared report: what a listing shows,
 * the full record and the counters at that moment. The base hooks for entries and folders run only
 * when printing is on, while the base scan-end hook runs regardless. The report is held by shared
 * pointer, so a test can read it after the scanner is gone.
 */
#include "tests/zip/RecordingZipFileParser.h"

#include "zip/DosDateTime.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace ZipTesting {

bool operator==(const ReportedEntry& left, const ReportedEntry& right) {
    return std::tie(left.name, left.folder, left.encrypted, left.dateText, left.uncompressedSize,
                    left.compressedSize) == std::tie(right.name, right.folder, right.encrypted,
                                                     right.dateText, right.uncompressedSize,
                                                     right.compressedSize);
}

// GoogleTest finds this by argument-dependent lookup and uses it to show values in failure
// messages.
void PrintTo(const ReportedEntry& entry, std::ostream* stream) {
    *stream << (entry.folder ? "folder " : "file ") << testing::PrintToString(entry.name)
            << (entry.encrypted ? " encrypted " : " ") << testing::PrintToString(entry.dateText)
            << " " << entry.uncompressedSize << "/" << entry.compressedSize;
}

bool operator==(const SeenCounts& left, const SeenCounts& right) {
    return std::tie(left.entryCount, left.encryptedCount, left.plainCount) ==
           std::tie(right.entryCount, right.encryptedCount, right.plainCount);
}

void PrintTo(const SeenCounts& counts, std::ostream* stream) {
    *stream << "entries " << counts.entryCount << ", encrypted " << counts.encryptedCount
            << ", plain " << counts.plainCount;
}

RecordingZipFileParser::RecordingZipFileParser(std::shared_ptr<ScanReport> report, bool printing,
                                               DWORD hookDelay)
    : report(std::move(report)), printing(printing), hookDelay(hookDelay) {}

RecordingZipFileParser::~RecordingZipFileParser() {
    report->destroyed = true;
}

void RecordingZipFileParser::record(const KAV::ZipEntry& entry) {
    wchar_t dateText[KAV::dosDateTextSize];
    KAV::writeDosDateText(dateText, entry.dosDate, entry.dosTime);
    // Folders are listed as unencrypted and with zero sizes, whatever the record says; the copy in
    // `records` keeps the original values.
    report->entries.push_back({entry.name, entry.folder, entry.encrypted() && !entry.folder,
                               dateText, entry.folder ? 0 : entry.uncompressedSize,
                               entry.folder ? 0 : entry.compressedSize});
    RecordedEntry recorded{entry, std::string(entry.nameBytes, entry.nameLength)};
    // Both pointers would dangle once the hook returns; the literal leaves `name` readable as an
    // empty string.
    recorded.record.nameBytes = nullptr;
    recorded.record.name = L"";
    report->records.push_back(std::move(recorded));
    report->counts.push_back({entryCount, encryptedCount, plainCount});
    // The wait comes after recording, so it slows the scan without changing what this call
    // reports.
    if (hookDelay != 0) {
        Sleep(hookDelay);
    }
}

void RecordingZipFileParser::onEntry(const KAV::ZipEntry& entry) {
    record(entry);
    if (printing) {
        ZipFileParser::onEntry(entry);
    }
}

void RecordingZipFileParser::onFolder(const KAV::ZipEntry& entry) {
    record(entry);
    if (printing) {
        ZipFileParser::onFolder(entry);
    }
}

void RecordingZipFileParser::onScanEnd(ScanEnd how) {
    ZipFileParser::onScanEnd(how);
    report->scanEnds.push_back(how);
    report->facts = getArchiveFacts();
    report->scanEndThreadId = GetCurrentThreadId();
}

} // namespace ZipTesting
