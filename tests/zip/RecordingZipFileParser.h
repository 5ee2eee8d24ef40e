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

struct ReportedEntry {
    std::wstring name;
    bool folder = false;
    bool encrypted = false;
    std::wstring dateText;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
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
    std::vector<SeenCounts> counts;
    std::vector<KAV::ZipFileParser::ScanEnd> scanEnds;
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

    void onEntry(const wchar_t* name, bool encrypted, const wchar_t* dateText,
                 std::uint64_t uncompressedSize, std::uint64_t compressedSize) override;
    void onFolder(const wchar_t* name, const wchar_t* dateText) override;
    void onScanEnd(ScanEnd how) override;

private:
    void record(const ReportedEntry& entry);

    std::shared_ptr<ScanReport> report;
    bool printing;
    DWORD hookDelay;
};

} // namespace ZipTesting
