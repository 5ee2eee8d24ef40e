#include "tests/zip/ScanRun.h"

#include <utility>

namespace ZipTesting {

namespace {

// Only a hung scan takes this long; it keeps a broken scan from stalling the whole test run.
constexpr DWORD hangGuardMilliseconds = 120000;
constexpr DWORD resumeFailed = 0xFFFFFFFF;

} // namespace

ScanRun::ScanRun(const std::vector<std::uint8_t>& archive, bool printing, DWORD hookDelay)
    : sharedReport(std::make_shared<ScanReport>()),
      parser(new RecordingZipFileParser(sharedReport, printing, hookDelay)),
      scanThreadId(parser->getThreadId()) {
    file.writeFile(archive);
}

ScanRun::~ScanRun() {
    // A scanner that was never started is the owner's to destroy.
    delete parser;
    if (scanThread != nullptr) {
        CloseHandle(scanThread);
    }
}

int ScanRun::load() {
    std::wstring path = file.wide();
    try {
        return parser->load(path.c_str());
    } catch (int code) {
        delete parser;
        parser = nullptr;
        return code;
    }
}

bool ScanRun::start() {
    if (parser == nullptr) {
        return false;
    }
    scanThread = OpenThread(SYNCHRONIZE, FALSE, scanThreadId);
    if (scanThread == nullptr || !capture.begin()) {
        return false;
    }
    // From here on the scanner belongs to its thread.
    return std::exchange(parser, nullptr)->start() != resumeFailed;
}

bool ScanRun::waitForEnd() {
    bool ended = WaitForSingleObject(scanThread, hangGuardMilliseconds) == WAIT_OBJECT_0;
    captured = capture.finish();
    return ended;
}

bool ScanRun::runToEnd() {
    return load() == 0 && start() && waitForEnd();
}

} // namespace ZipTesting
