// zipscan ARCHIVE: lists a ZIP archive's entries with the scanner's own output, one line each,
// and tells an archive whose data ends before its directory does.
#include "foundation/Platform.h"
#include "foundation/StandardOutput.h"
#include "foundation/StringConverter.h"
#include "zip/ZipFileParser.h"
#include "zip/ZipLoadError.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int exitLoadFailure = 1;
constexpr int exitUsage = 2;
constexpr int exitIncomplete = 3;

using ScanEnd = KAV::ZipFileParser::ScanEnd;

// The scanner with its own listing, telling its owner how the walk ended.
class ListingParser : public KAV::ZipFileParser {
public:
    explicit ListingParser(ScanEnd& outcome) : outcome(outcome) {}
    void onScanEnd(ScanEnd how) override {
        ZipFileParser::onScanEnd(how);
        outcome = how;
    }

private:
    ScanEnd& outcome;
};

void reportError(const wchar_t* path, const wchar_t* reason) {
    std::wstring message = L"zipscan: ";
    message += path;
    message += L": ";
    message += reason;
    message += L"\n";
    KAV::StandardOutput::writeError(message.c_str());
}

int scan(const wchar_t* path) {
    ScanEnd outcome = ScanEnd::complete;
    auto* parser = new ListingParser(outcome);
    try {
        parser->load(path);
    } catch (int code) {
        delete parser;
        reportError(path, KAV::zipLoadErrorWord(code));
        return exitLoadFailure;
    }
    // The parser deletes itself when its scan ends, so the wait goes through a handle of our own.
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, parser->getThreadId());
    parser->start();
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    std::fflush(stdout);
    // A listing cut short by the end of the data must not pass for a whole one.
    if (outcome == ScanEnd::incomplete) {
        reportError(path, L"incomplete archive");
        return exitIncomplete;
    }
    return 0;
}

int usage() {
    std::fputs("usage: zipscan ARCHIVE\n", stderr);
    return exitUsage;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    return argc == 2 ? scan(argv[1]) : usage();
}
#else
int main(int argc, char** argv) {
    if (argc != 2) {
        return usage();
    }
    std::unique_ptr<wchar_t[]> path(KAV::StringConverter().toWide(argv[1], -1, CP_UTF8));
    return path ? scan(path.get()) : usage();
}
#endif
