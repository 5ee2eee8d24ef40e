// zipscan ARCHIVE: lists a ZIP archive's entries with the scanner's own output, one line each,
// and tells an archive whose data ends before its directory does. The verbs -t and -x, which
// read the entries' data, are in EntryCommands.
#include "foundation/Platform.h"
#include "foundation/StringConverter.h"
#include "tools/EntryCommands.h"
#include "zip/ZipFileParser.h"
#include "zip/ZipLoadError.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using ZipScan::exitIncomplete;
using ZipScan::exitLoadFailure;
using ZipScan::printUsage;
using ZipScan::reportError;

using ScanEnd = KAV::ZipFileParser::ScanEnd;

// The scanner with its own listing, telling its owner how the walk ended.
class ListingParser : public KAV::ZipFileParser {
public:
    explicit ListingParser(ScanEnd& outcome) : outcome(outcome) {}
    void onScanEnd(ScanEnd how) override { outcome = how; }

private:
    ScanEnd& outcome;
};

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

int run(const std::vector<std::wstring>& arguments) {
    if (ZipScan::isEntryCommand(arguments)) {
        return ZipScan::runEntryCommand(arguments);
    }
    return arguments.size() == 1 ? scan(arguments[0].c_str()) : printUsage();
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    return run(std::vector<std::wstring>(argv + 1, argv + argc));
}
#else
int main(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int index = 1; index < argc; ++index) {
        std::unique_ptr<wchar_t[]> argument(KAV::StringConverter().toWide(argv[index], -1, CP_UTF8));
        if (!argument) {
            return printUsage();
        }
        arguments.emplace_back(argument.get());
    }
    return run(arguments);
}
#endif
