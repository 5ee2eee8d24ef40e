/*
 * Default answers for a run with nobody to ask: encrypted entries stay undecoded, existing files
 * are kept, and progress and reports are dropped.
 */
#include "extract/ExtractionClient.h"

namespace KAV {

ExtractionClient::PasswordAnswer ExtractionClient::password(std::string&, bool) {
    return PasswordAnswer::none;
}

ExtractionClient::ExistingFile ExtractionClient::existingFile(const ExtractionEntry&,
                                                              const std::wstring&) {
    return ExistingFile::skip;
}

void ExtractionClient::onProgress(const ExtractionProgress&) {}

void ExtractionClient::onEntryDone(const ExtractionEntry&, const EntryReport&) {}

} // namespace KAV
