#include "tests/zip/RecordingZipFileParser.h"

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

void RecordingZipFileParser::record(const ReportedEntry& entry) {
    report->entries.push_back(entry);
    report->counts.push_back({entryCount, encryptedCount, plainCount});
    if (hookDelay != 0) {
        Sleep(hookDelay);
    }
}

void RecordingZipFileParser::onEntry(const wchar_t* name, bool encrypted, const wchar_t* dateText,
                                     std::uint64_t uncompressedSize, std::uint64_t compressedSize) {
    record({name, false, encrypted, dateText, uncompressedSize, compressedSize});
    if (printing) {
        ZipFileParser::onEntry(name, encrypted, dateText, uncompressedSize, compressedSize);
    }
}

void RecordingZipFileParser::onFolder(const wchar_t* name, const wchar_t* dateText) {
    record({name, true, false, dateText, 0, 0});
    if (printing) {
        ZipFileParser::onFolder(name, dateText);
    }
}

void RecordingZipFileParser::onScanEnd(ScanEnd how) {
    report->scanEnds.push_back(how);
    report->scanEndThreadId = GetCurrentThreadId();
}

} // namespace ZipTesting
