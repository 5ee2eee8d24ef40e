#include "tests/extract/ExtractTestSupport.h"

#include "extract/CollectingParser.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace ExtractTesting {

namespace {

// u8path reads the bytes as UTF-8 whatever the platform's narrow encoding is, so a non-ASCII path
// survives.
std::wstring widened(const std::string& text) {
    return std::filesystem::u8path(text).wstring();
}

} // namespace

const char* const fixturePassword = "fixture-password";

std::wstring extractFixture(const char* name) {
    return widened(std::string(KAV_EXTRACT_FIXTURES "/") + name);
}

std::wstring archiveFixture(const char* name) {
    return widened(std::string(KAV_ARCHIVE_FIXTURES "/") + name);
}

std::vector<KAV::ExtractionEntry> archiveEntries(const std::wstring& path) {
    KAV::CollectingParser parser;
    if (int code = parser.read(path.c_str())) {
        ADD_FAILURE() << "cannot load the fixture, code " << code;
        return {};
    }
    return std::move(parser.entries);
}

const KAV::ExtractionEntry& entryNamed(const std::vector<KAV::ExtractionEntry>& entries,
                                       const std::wstring& name) {
    // Static, so the reference returned for a missing name outlives the call. A found entry still
    // lives in the caller's vector, which must therefore not be a temporary.
    static const KAV::ExtractionEntry missing;
    auto found =
        std::find_if(entries.begin(), entries.end(),
                     [&](const KAV::ExtractionEntry& entry) { return entry.name == name; });
    EXPECT_NE(found, entries.end()) << "no entry named " << std::filesystem::path(name).u8string();
    return found != entries.end() ? *found : missing;
}

// Accepts whatever comes. Writes of 5 and then 3 bytes leave `pieces` at 2 and `longestPiece` at
// 5.
bool MemorySink::write(const std::uint8_t* data, std::size_t length) {
    bytes.append(reinterpret_cast<const char*>(data), length);
    ++pieces;
    longestPiece = std::max(longestPiece, length);
    return true;
}

RecordingClient::PasswordAnswer RecordingClient::password(std::string& password,
                                                          bool previousWasWrong) {
    passwordQuestions.push_back(previousWasWrong);
    // With the queue empty `password` is left untouched, and the answer alone tells the extraction
    // what to do.
    if (passwords.empty()) {
        return lastAnswer;
    }
    password = passwords.front();
    passwords.erase(passwords.begin());
    return PasswordAnswer::given;
}

RecordingClient::ExistingFile RecordingClient::existingFile(const KAV::ExtractionEntry& entry,
                                                            const std::wstring&) {
    existingQuestions.push_back(entry.name);
    progressWhenAsked.push_back(lastProgress);
    return existing;
}

void RecordingClient::onProgress(const KAV::ExtractionProgress& progress) {
    lastProgress = progress;
    if (progressSeen) {
        progressSeen(progress);
    }
}

void RecordingClient::onEntryDone(const KAV::ExtractionEntry& entry,
                                  const KAV::EntryReport& report) {
    reports[entry.name] = report;
    reportOrder.push_back(entry.name);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::vector<std::string> treeBelow(const std::filesystem::path& root) {
    std::vector<std::string> tree;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        tree.push_back(item.path().lexically_relative(root).generic_u8string());
    }
    // Directory iteration has no fixed order, so only a sorted list can be compared. A missing
    // root throws before this.
    std::sort(tree.begin(), tree.end());
    return tree;
}

} // namespace ExtractTesting
