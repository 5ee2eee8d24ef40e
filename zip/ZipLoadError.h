// The codes `ZipFileParser::load` throws, and the word the user is shown for each.
#pragma once

#include <string>

namespace KAV {

enum ZipLoadError {
    zipNoFileName = -5000,
    zipFileMissing = -5001,
    zipOpenError = -5002,
    zipNoSignature = -5003,
    zipFileTooShort = -5004,
    // One part of a split archive, whose directory and data lie across several files.
    zipSpannedArchive = -5005,
    // The last part of a split set, one of whose other parts is not beside it.
    zipPartMissing = -5006,
    // A split set that names more parts than are read.
    zipTooManyParts = -5007,
};

// The reason shown for a load code; "Unknown" for any other number.
const wchar_t* zipLoadErrorWord(int code);
constexpr const wchar_t* zipUnknownErrorWord = L"Unknown";
// What the user can do about the failure, for the codes where there is something; else null.
const wchar_t* zipLoadErrorAdvice(int code);
// The box's text for a file that cannot be opened: its name, the word and the advice, if any.
std::wstring openFailureText(const std::wstring& fileName, const wchar_t* word,
                             const wchar_t* advice);

} // namespace KAV
