// One scan of an archive from a temporary file, run as an owner runs it: construct, load, start.
// The scanner deletes itself, so the end is awaited through a thread handle of our own, opened
// before the start. The standard output is captured from the start to the thread's end.
#pragma once

#include "tests/zip/OutputCapture.h"
#include "tests/zip/RecordingZipFileParser.h"
#include "tests/zip/TemporaryPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZipTesting {

class ScanRun {
public:
    explicit ScanRun(const std::vector<std::uint8_t>& archive, bool printing = false,
                     DWORD hookDelay = 0);
    ScanRun(const ScanRun&) = delete;
    ScanRun& operator=(const ScanRun&) = delete;
    ~ScanRun();

    // 0, or the code `load` threw; a scanner that failed to load is destroyed, as by an owner.
    int load();
    // False when the thread cannot be opened, the output not captured or the thread not resumed.
    bool start();
    // False when the scan thread is still running after a generous wait.
    bool waitForEnd();
    // Load, start and wait; false when any of them fails.
    bool runToEnd();

    DWORD threadId() const { return scanThreadId; }
    const ScanReport& report() const { return *sharedReport; }
    const std::string& output() const { return captured; }

private:
    TemporaryPath file;
    std::shared_ptr<ScanReport> sharedReport;
    RecordingZipFileParser* parser;
    DWORD scanThreadId;
    HANDLE scanThread = nullptr;
    OutputCapture capture;
    std::string captured;
};

} // namespace ZipTesting
