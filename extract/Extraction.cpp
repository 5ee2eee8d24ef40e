#include "extract/Extraction.h"

#include "extract/EntryAttributes.h"
#include "zip/ArchiveFile.h"

namespace KAV {

namespace {

EntryReport report(EntryOutcome outcome, std::wstring reason) {
    EntryReport made;
    made.outcome = outcome;
    made.reason = std::move(reason);
    return made;
}

EntryOutcome outcomeOf(DecodeStatus status) {
    switch (status) {
    case DecodeStatus::ok:
        return EntryOutcome::done;
    case DecodeStatus::unsupported:
    case DecodeStatus::passwordNeeded:
        return EntryOutcome::notTested;
    case DecodeStatus::cancelled:
        return EntryOutcome::cancelled;
    default:
        return EntryOutcome::failed;
    }
}

// The numbers a file kept beside others of its name may take.
constexpr unsigned firstNumber = 2;
constexpr unsigned lastNumber = 9999;

} // namespace

// Passes each piece on (to a file, or nowhere when testing) and counts it for the progress.
class Extraction::ProgressSink : public EntrySink {
public:
    ProgressSink(ExtractionClient& client, ExtractionProgress& progress)
        : client(client), progress(progress) {}

    void setTarget(EntrySink* sink) { target = sink; }
    bool write(const std::uint8_t* bytes, std::size_t length) override {
        if (target != nullptr && !target->write(bytes, length)) {
            return false;
        }
        progress.bytesDone += length;
        client.onProgress(progress);
        return true;
    }

private:
    ExtractionClient& client;
    ExtractionProgress& progress;
    EntrySink* target = nullptr;
};

Extraction::Extraction(ExtractionClient& client, const std::atomic<bool>* cancel)
    : client(client), cancel(cancel) {}

ExtractionSummary Extraction::test(const std::wstring& archivePath,
                                   const std::vector<ExtractionEntry>& entries) {
    return run(archivePath, entries, nullptr);
}

ExtractionSummary Extraction::extract(const std::wstring& archivePath,
                                      const std::vector<ExtractionEntry>& entries,
                                      const std::wstring& targetPath) {
    TargetFolder folder;
    TargetFolder::Result opened = folder.open(targetPath);
    if (opened.status != TargetFolder::Status::done) {
        ExtractionSummary summary;
        summary.stopReason = opened.reason;
        return summary;
    }
    folder.protect(archivePath);
    return run(archivePath, entries, &folder);
}

ExtractionSummary Extraction::run(const std::wstring& archivePath,
                                  const std::vector<ExtractionEntry>& entries,
                                  TargetFolder* folder) {
    ExtractionSummary summary;
    ArchiveFile archive;
    if (archive.open(archivePath.c_str()) != ArchiveFile::OpenResult::opened) {
        summary.stopReason = L"cannot open the archive";
        return summary;
    }
    target = folder;
    // Paths given in an earlier run are no collisions in this one; the password is kept.
    names = folder != nullptr ? SafeNameMapper(folder->systemPath({}, 0)) : SafeNameMapper();
    stopReason.clear();
    progress = ExtractionProgress{};
    progress.entryCount = entries.size();
    for (const auto& entry : entries) {
        if (!entry.record.folder) {
            progress.byteCount += entry.record.uncompressedSize;
        }
    }
    // The totals show from the start, also while the first question is put.
    client.onProgress(progress);
    EntryDecoder decoder(archive);
    ProgressSink sink(client, progress);
    for (const auto& entry : entries) {
        if (cancelled()) {
            summary.cancelled = true;
            break;
        }
        // A folder is only made; testing has nothing to check in it.
        if (entry.record.folder && target == nullptr) {
            ++progress.entriesDone;
            continue;
        }
        EntryReport done = extractEntry(entry, decoder, sink);
        ++progress.entriesDone;
        count(done, summary);
        client.onEntryDone(entry, done);
        client.onProgress(progress);
        if (done.outcome == EntryOutcome::cancelled) {
            summary.cancelled = true;
            break;
        }
        if (!stopReason.empty()) {
            summary.stopReason = stopReason;
            break;
        }
    }
    // Last, since each file written into a folder moves the folder's time.
    for (const auto& [parts, seconds] : folderTimes) {
        target->setFolderTime(parts, seconds);
    }
    folderTimes.clear();
    target = nullptr;
    return summary;
}

void Extraction::count(const EntryReport& done, ExtractionSummary& summary) {
    switch (done.outcome) {
    case EntryOutcome::done:
        ++summary.done;
        break;
    case EntryOutcome::failed:
        ++summary.failed;
        break;
    case EntryOutcome::notTested:
        ++summary.notTested;
        break;
    case EntryOutcome::skipped:
        ++summary.skipped;
        break;
    case EntryOutcome::cancelled:
        break;
    }
}

EntryReport Extraction::extractEntry(const ExtractionEntry& entry, EntryDecoder& decoder,
                                     ProgressSink& sink) {
    if (entry.overlapsAnother) {
        return report(EntryOutcome::failed, L"overlaps another entry (possible zip bomb)");
    }
    if (target == nullptr) {
        sink.setTarget(nullptr);
        DecodeResult result = decode(decoder, entry, sink);
        return report(outcomeOf(result.status), result.reason);
    }
    MappedName mapped = names.map(entry.name, entry.record.folder);
    if (mapped.parts.empty()) {
        return report(EntryOutcome::notTested, L"nothing of the name is left once made safe");
    }
    if (!mapped.refusal.empty()) {
        EntryReport refused = report(EntryOutcome::failed, mapped.refusal);
        refused.path = mapped.relativePath();
        return refused;
    }
    // Two entries of the archive on one path: the first keeps it, whatever the client says of
    // files that were there before the run.
    if (mapped.collision != MappedName::Collision::none) {
        EntryReport taken =
            report(EntryOutcome::notTested,
                   mapped.collision == MappedName::Collision::conflict
                       ? L"an earlier entry took this path as a file or folder"
                       : L"an earlier entry has the same name, by letter case or once made safe");
        taken.path = mapped.relativePath();
        return taken;
    }
    EntryReport written;
    if (entry.record.folder) {
        TargetFolder::Result made = target->makeFolders(mapped.parts, mapped.parts.size());
        written = made.status == TargetFolder::Status::done
                      ? report(EntryOutcome::done, L"")
                      : report(EntryOutcome::failed, made.reason);
        if (made.status == TargetFolder::Status::failed) {
            stopReason = made.reason;
        }
        std::int64_t seconds = 0;
        if (made.status == TargetFolder::Status::done && entryModifiedTime(entry.record, seconds)) {
            folderTimes.emplace_back(mapped.parts, seconds);
        }
    } else {
        written = writeFile(entry, mapped, decoder, sink);
    }
    written.path = mapped.relativePath();
    written.notes.insert(written.notes.begin(), mapped.changes.begin(), mapped.changes.end());
    return written;
}

EntryReport Extraction::writeFile(const ExtractionEntry& entry, MappedName& mapped,
                                  EntryDecoder& decoder, ProgressSink& sink) {
    std::wstring unsupported = EntryDecoder::unsupportedReason(entry.record);
    if (!unsupported.empty()) {
        return report(EntryOutcome::notTested, unsupported);
    }
    OutputFile file;
    TargetFolder::Result created = target->createFile(mapped.parts, false, file);
    if (created.status == TargetFolder::Status::exists) {
        switch (client.existingFile(entry, target->systemPath(mapped.parts, mapped.parts.size()))) {
        case ExtractionClient::ExistingFile::replace:
            created = target->createFile(mapped.parts, true, file);
            break;
        case ExtractionClient::ExistingFile::skip:
            return report(EntryOutcome::skipped, L"the file is there already");
        case ExtractionClient::ExistingFile::cancel:
            return report(EntryOutcome::cancelled, L"cancelled");
        case ExtractionClient::ExistingFile::keepBoth:
            created = createNumbered(mapped.parts, file);
            break;
        }
    }
    if (created.status != TargetFolder::Status::done) {
        if (created.status == TargetFolder::Status::failed) {
            stopReason = created.reason;
        }
        return report(EntryOutcome::failed, created.reason);
    }
    sink.setTarget(&file);
    DecodeResult result = decode(decoder, entry, sink);
    sink.setTarget(nullptr);
    if (result.status == DecodeStatus::sinkFailed) {
        stopReason = L"cannot write " + mapped.relativePath() + L": " + file.error();
        return report(EntryOutcome::failed, file.error());
    }
    if (!result.ok()) {
        file.discard();
        return report(outcomeOf(result.status), result.reason);
    }
    std::int64_t seconds = 0;
    bool hasTime = entryModifiedTime(entry.record, seconds);
    if (!file.commit(hasTime, seconds, entryIsReadOnly(entry.record))) {
        if (file.failureStopsRun()) {
            stopReason = L"cannot write " + mapped.relativePath() + L": " + file.error();
        }
        return report(EntryOutcome::failed, file.error());
    }
    EntryReport done = report(EntryOutcome::done, L"");
    if (entryIsSymbolicLink(entry.record)) {
        done.notes.push_back(L"symbolic link written as a plain file holding its target");
    }
    return done;
}

TargetFolder::Result Extraction::createNumbered(std::vector<std::wstring>& parts,
                                                OutputFile& file) {
    const std::wstring name = parts.back();
    TargetFolder::Result created;
    for (unsigned number = firstNumber; number <= lastNumber; ++number) {
        parts.back() = numberedName(name, number);
        created = target->createFile(parts, false, file);
        if (created.status != TargetFolder::Status::exists) {
            return created;
        }
    }
    created.status = TargetFolder::Status::refused;
    created.reason = L"every numbered name up to (" + std::to_wstring(lastNumber) + L") is taken";
    return created;
}

// Decodes an encrypted entry with the password known, asking the client for one when there is
// none yet or the last was wrong; the check byte fails before any byte reaches the sink.
DecodeResult Extraction::decode(EntryDecoder& decoder, const ExtractionEntry& entry,
                                EntrySink& sink) {
    if (!entry.record.encrypted() || !EntryDecoder::unsupportedReason(entry.record).empty()) {
        return decoder.decode(entry.record, sink, nullptr, cancel);
    }
    bool previousWasWrong = false;
    for (;;) {
        if (passwordsRefused) {
            return DecodeResult{DecodeStatus::passwordNeeded, L"skipped, no password given"};
        }
        if (!havePassword || previousWasWrong) {
            switch (client.password(password, previousWasWrong)) {
            case ExtractionClient::PasswordAnswer::given:
                havePassword = true;
                break;
            case ExtractionClient::PasswordAnswer::cancel:
                passwordsRefused = true;
                return DecodeResult{DecodeStatus::passwordNeeded, L"skipped, no password given"};
            case ExtractionClient::PasswordAnswer::none:
                return previousWasWrong
                           ? DecodeResult{DecodeStatus::wrongPassword, L"wrong password"}
                           : DecodeResult{DecodeStatus::passwordNeeded, L"no password given"};
            }
        }
        DecodeResult result = decoder.decode(entry.record, sink, &password, cancel);
        if (result.status != DecodeStatus::wrongPassword) {
            return result;
        }
        previousWasWrong = true;
    }
}

} // namespace KAV
