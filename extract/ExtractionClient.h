// The side of an extraction or a test that a person answers or watches: the password, what to do
// with a file that is already there, progress, and the outcome of each entry. zipscan answers on
// the console; the viewer, from its worker thread, through its dialogs. The defaults give no
// password and keep existing files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KAV {

struct ExtractionEntry;

struct ExtractionProgress {
    std::uint64_t entriesDone = 0;
    std::uint64_t entryCount = 0;
    // Decoded bytes, counted over the files taken.
    std::uint64_t bytesDone = 0;
    std::uint64_t byteCount = 0;
    // The entry begun last, being decoded (and written) while its bytes are counted.
    std::wstring entryName;
};

enum class EntryOutcome {
    done,
    failed,
    // Not decoded: a method or an encryption not supported, or no password given. Not written
    // either: nothing of the name was left once made safe, or an earlier entry took its path.
    notTested,
    // Not written: the file was there before the run, and the client kept it.
    skipped,
    cancelled,
};

struct EntryReport {
    EntryOutcome outcome = EntryOutcome::done;
    // Why it failed, was not tested or was skipped.
    std::wstring reason;
    // The path below the target ("/" between parts) and how the entry's name was changed.
    std::wstring path;
    std::vector<std::wstring> notes;
};

class ExtractionClient {
public:
    enum class PasswordAnswer {
        given,
        // No password, or no other one: the entry fails with "wrong password" after a wrong one.
        none,
        // Encrypted entries are skipped from here on.
        cancel,
    };
    // keepBoth writes the entry beside the file, under its name numbered " (2)", " (3)" and on.
    enum class ExistingFile { replace, skip, cancel, keepBoth };

    virtual ~ExtractionClient() = default;

    // Asked when an encrypted entry is first met, and again after a wrong password.
    virtual PasswordAnswer password(std::string& password, bool previousWasWrong);
    virtual ExistingFile existingFile(const ExtractionEntry& entry, const std::wstring& path);
    // After each piece written and each entry finished.
    virtual void onProgress(const ExtractionProgress& progress);
    virtual void onEntryDone(const ExtractionEntry& entry, const EntryReport& report);
};

} // namespace KAV
