// A scanner that records every hook call, for tests. The scanner deletes itself on its own thread
// when the scan ends, so what it sees is kept in a report that outlives it.
#pragma once

#include "zip/ZipFileParser.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ZipTesting {

// What a listing shows of an entry; two entries compare equal when these agree.
struct ReportedEntry {
    std::wstring name;
    bool folder = false;
    bool encrypted = false;
    std::wstring dateText;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
};

// The whole record a hook got, its name bytes copied (the record's own name pointers are cleared:
// they live only for the call).
struct RecordedEntry {
    KAV::ZipEntry record;
    std::string nameBytes;
};

bool operator==(const ReportedEntry& left, const ReportedEntry& right);
void PrintTo(const ReportedEntry& entry, std::ostream* stream);

// The scanner's counters as one hook call saw them.
struct SeenCounts {
    int entryCount = 0;
    int encryptedCount = 0;
    int plainCount = 0;
};

bool operator==(const SeenCounts& left, const SeenCounts& right);
void PrintTo(const SeenCounts& counts, std::ostream* stream);

// Filled on the scan thread; read only after that thread has ended.
struct ScanReport {
    std::vector<ReportedEntry> entries;
    std::vector<RecordedEntry> records;
    std::vector<SeenCounts> counts;
    std::vector<KAV::ZipFileParser::ScanEnd> scanEnds;
    // The facts as `onScanEnd` saw them.
    KAV::ArchiveFacts facts;
    DWORD scanEndThreadId = 0;
    bool destroyed = false;
};

class RecordingZipFileParser : public KAV::ZipFileParser {
public:
    // `printing` runs the base hooks too. A `hookDelay` in milliseconds stands for an owner whose
    // hooks take time, as the program's do when they fill the list control.
    RecordingZipFileParser(std::shared_ptr<ScanReport> report, bool printing = false,
                           DWORD hookDelay = 0);
    ~RecordingZipFileParser() override;

    void onEntry(const KAV::ZipEntry& entry) override;
    void onFolder(const KAV::ZipEntry& entry) override;
    void onScanEnd(ScanEnd how) override;

private:
    void record(const KAV::ZipEntry& entry);

    std::shared_ptr<ScanReport> report;
    bool printing;
    DWORD hookDelay;
};

} // namespace ZipTesting
