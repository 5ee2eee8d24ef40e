#include "tools/EntryCommands.h"

#include "extract/CollectingParser.h"
#include "extract/Extraction.h"
#include "extract/WorkerBudget.h"
#include "foundation/StandardOutput.h"
#include "tools/ConsolePassword.h"
#include "zip/ListingLine.h"

#include <cstdio>
#include <memory>

namespace ZipScan {

namespace {

using KAV::EntryOutcome;
using KAV::ExtractionClient;
using KAV::ExtractionEntry;
using ScanEnd = KAV::ZipReader::ScanEnd;

// Tries at a wrong password typed on the console before the entry counts as failed.
constexpr int consolePasswordTries = 3;

struct Command {
    bool extract = false;
    bool overwrite = false;
    std::wstring passwordFile;
    // Workers asked for with -j; 0 for one per core.
    unsigned workers = 0;
    std::wstring archive;
    std::wstring target;
    std::vector<std::wstring> names;
};

void writeLine(const std::wstring& line) {
    KAV::StandardOutput::write((KAV::printableText(line) + L"\n").c_str());
}

// 12345 as "12,345".
std::wstring grouped(std::uint64_t number) {
    std::wstring digits = std::to_wstring(number);
    // Works from the right, so an insertion never shifts the places still to come: 1234567 becomes
    // "1234,567" at place 7, then "1,234,567" at place 4, and place 1 ends the loop. Three digits
    // or fewer stay as they are.
    for (std::size_t place = digits.size(); place > 3; place -= 3) {
        digits.insert(place - 3, 1, L',');
    }
    return digits;
}

// Answers for zipscan: the password from the file or the console, existing files kept or
// replaced as -o says, a line for each entry that did not simply go well.
class ConsoleClient : public ExtractionClient {
public:
    explicit ConsoleClient(const Command& command) : command(command) {}

    PasswordAnswer password(std::string& password, bool previousWasWrong) override {
        if (!command.passwordFile.empty()) {
            // The file holds one password: after a wrong one there is no other.
            if (previousWasWrong || !readPasswordFile(command.passwordFile, password)) {
                return PasswordAnswer::none;
            }
            return PasswordAnswer::given;
        }
        wrongTries = previousWasWrong ? wrongTries + 1 : 0;
        if (wrongTries >= consolePasswordTries) {
            return PasswordAnswer::none;
        }
        std::wstring prompt =
            previousWasWrong ? L"Wrong password. Password for " : L"Password for ";
        // The lines before the prompt show first.
        KAV::StandardOutput::flush();
        return readConsolePassword(prompt + command.archive + L": ", password)
                   ? PasswordAnswer::given
                   : PasswordAnswer::none;
    }
    ExistingFile existingFile(const ExtractionEntry&, const std::wstring&) override {
        return command.overwrite ? ExistingFile::replace : ExistingFile::skip;
    }
    void onEntryDone(const ExtractionEntry& entry, const KAV::EntryReport& report) override {
        std::wstring line = entry.name + L": ";
        switch (report.outcome) {
        case EntryOutcome::done:
            if (report.notes.empty()) {
                return;
            }
            line += L"written as " + report.path;
            break;
        case EntryOutcome::notTested:
            line += report.reason + (command.extract ? L" (not extracted)" : L" (not tested)");
            break;
        default:
            line += report.reason;
            break;
        }
        for (const auto& note : report.notes) {
            line += L"; " + note;
        }
        writeLine(line);
    }

private:
    // Held by reference, so the command must outlive the client.
    const Command& command;
    int wrongTries = 0;
};

// A number of workers from 1 up; more than maximumWorkers run as many as that.
bool parseWorkers(const std::wstring& text, unsigned& workers) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of(L"0123456789") != text.npos) {
        return false;
    }
    workers = static_cast<unsigned>(std::stoul(text));
    return workers >= 1;
}

bool parse(const std::vector<std::wstring>& arguments, Command& command) {
    command.extract = arguments[0] == L"-x";
    std::size_t index = 1;
    for (; index < arguments.size() && arguments[index].size() > 1 && arguments[index][0] == L'-';
         ++index) {
        if (arguments[index] == L"--") {
            ++index;
            break;
        }
        if (arguments[index] == L"-o" && command.extract) {
            command.overwrite = true;
        } else if (arguments[index] == L"--password-file" && index + 1 < arguments.size()) {
            command.passwordFile = arguments[++index];
        } else if (arguments[index] == L"-j" && index + 1 < arguments.size()) {
            if (!parseWorkers(arguments[++index], command.workers)) {
                return false;
            }
        } else {
            return false;
        }
    }
    std::size_t positional = arguments.size() - index;
    if (positional < 1 || (command.extract ? positional < 2 : positional != 1)) {
        return false;
    }
    command.archive = arguments[index++];
    if (command.extract) {
        command.target = arguments[index++];
        command.names.assign(arguments.begin() + static_cast<std::ptrdiff_t>(index),
                             arguments.end());
    }
    return true;
}

bool matches(const std::wstring& name, const std::wstring& wanted) {
    // A name ending in "/" asks for everything below that folder: "docs/" matches "docs/a.txt",
    // while "docs" matches only an entry of exactly that name.
    if (!wanted.empty() && wanted.back() == L'/') {
        return name.compare(0, wanted.size(), wanted) == 0;
    }
    return name == wanted;
}

// The entries the names ask for, in directory order; names that match nothing are reported.
std::vector<ExtractionEntry> selected(std::vector<ExtractionEntry>& entries,
                                      const std::vector<std::wstring>& names, bool& allFound) {
    allFound = true;
    if (names.empty()) {
        return std::move(entries);
    }
    std::vector<bool> found(names.size(), false);
    std::vector<ExtractionEntry> chosen;
    for (auto& entry : entries) {
        bool wanted = false;
        // Goes through all the names even after a match, so that overlapping or repeated names are
        // each marked as found.
        for (std::size_t index = 0; index < names.size(); ++index) {
            if (matches(entry.name, names[index])) {
                found[index] = true;
                wanted = true;
            }
        }
        if (wanted) {
            // Moved only once its name has been compared with every wanted one; the caller's list
            // is used up afterwards.
            chosen.push_back(std::move(entry));
        }
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (!found[index]) {
            writeLine(names[index] + L": not in the archive");
            allFound = false;
        }
    }
    return chosen;
}

void printSummary(const Command& command, const KAV::ExtractionSummary& summary) {
    std::uint64_t decoded = command.extract ? summary.done : summary.done + summary.failed;
    std::wstring line = grouped(decoded) + (decoded == 1 ? L" entry" : L" entries") +
                        (command.extract ? L" extracted, " : L" tested, ") +
                        grouped(summary.failed) + L" failed, " + grouped(summary.notTested) +
                        (command.extract ? L" not extracted" : L" not tested");
    if (summary.skipped > 0) {
        line += L", " + grouped(summary.skipped) + L" skipped";
    }
    writeLine(line);
}

} // namespace

void reportError(const std::wstring& path, const std::wstring& reason) {
    KAV::StandardOutput::writeError((L"zipscan: " + path + L": " + reason + L"\n").c_str());
}

int printUsage() {
    std::fputs("usage: zipscan ARCHIVE\n"
               "       zipscan -t [-j N] [--password-file FILE] ARCHIVE\n"
               "       zipscan -x [-o] [-j N] [--password-file FILE] ARCHIVE DIR [NAME...]\n"
               "  -j N: decode on N workers (1 to 8; more run as 8); one per core by default\n",
               stderr);
    return exitUsage;
}

bool isEntryCommand(const std::vector<std::wstring>& arguments) {
    return !arguments.empty() && (arguments[0] == L"-t" || arguments[0] == L"-x");
}

int runEntryCommand(const std::vector<std::wstring>& arguments) {
    Command command;
    if (!parse(arguments, command)) {
        return printUsage();
    }
    auto directory = std::make_unique<KAV::CollectingParser>();
    if (directory->read(command.archive.c_str()) != 0) {
        reportError(command.archive, directory->loadFailure());
        return exitLoadFailure;
    }
    bool allFound = true;
    std::vector<ExtractionEntry> entries = selected(directory->entries, command.names, allFound);
    ScanEnd outcome = directory->outcome;
    directory.reset();

    ConsoleClient client(command);
    KAV::Extraction extraction(client, nullptr, KAV::workerCount(command.workers));
    KAV::ExtractionSummary summary =
        command.extract ? extraction.extract(command.archive, entries, command.target)
                        : extraction.test(command.archive, entries);
    printSummary(command, summary);
    KAV::StandardOutput::flush();
    if (!summary.stopReason.empty()) {
        reportError(command.extract ? command.target : command.archive, summary.stopReason);
    }
    if (outcome == ScanEnd::incomplete) {
        reportError(command.archive, L"incomplete archive");
    }
    return KAV::entryRunStatus(summary, outcome == ScanEnd::incomplete, allFound);
}

} // namespace ZipScan
