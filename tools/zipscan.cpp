// zipscan ARCHIVE: lists a ZIP archive's entries, one line each, as the reader finds them, on the
// one thread, and tells an archive whose data ends before its directory does. The verbs -t and -x,
// which read the entries' data, are in EntryCommands.
#include "foundation/Platform.h"
#include "foundation/StandardOutput.h"
#include "foundation/StringConverter.h"
#include "tools/EntryCommands.h"
#include "zip/ListingLine.h"
#include "zip/ZipReader.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using ZipScan::exitIncomplete;
using ZipScan::exitLoadFailure;
using ZipScan::printUsage;
using ZipScan::reportError;

using ScanEnd = KAV::ZipReader::ScanEnd;

// Prints one line per entry, as it is read.
class ListingPrinter : public KAV::ZipReader::Visitor {
public:
    void visitEntry(const KAV::ZipEntry& entry) override {
        KAV::StandardOutput::write(KAV::listingLine(entry).c_str());
    }
};

int scan(const wchar_t* path) {
    KAV::ZipReader reader;
    if (reader.open(path) != 0) {
        reportError(path, reader.loadFailure());
        return exitLoadFailure;
    }
    ListingPrinter printer;
    ScanEnd outcome = reader.walk(printer);
    // The last line says that the whole directory was read and agrees with its end record.
    if (outcome == ScanEnd::complete) {
        KAV::StandardOutput::write("Completed\n");
    }
    KAV::StandardOutput::flush();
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
        std::unique_ptr<wchar_t[]> argument(
            KAV::StringConverter().toWide(argv[index], -1, CP_UTF8));
        if (!argument) {
            return printUsage();
        }
        arguments.emplace_back(argument.get());
    }
    return run(arguments);
}
#endif
