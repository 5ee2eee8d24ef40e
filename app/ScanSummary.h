// What the status bar says once a scan has ended: the counts of files and folders, their total
// size, and whether the archive ended before its directory.
#pragma once

#include <cstdint>
#include <string>

namespace KAV {

constexpr const wchar_t* incompleteArchiveText =
    L"incomplete: the archive ends before its directory";

// "1,234 files, 56 folders, 1.2 GB", followed by "; " and the incomplete text when `incomplete`.
std::wstring scanSummary(int files, int folders, std::uint64_t totalSize, bool incomplete);
// The count, grouped, and the word for one or for many: "1 byte", "2,048 bytes".
std::wstring counted(std::uint64_t count, const wchar_t* one, const wchar_t* many);
// A whole number with a comma between each group of three digits.
std::wstring groupedNumber(std::uint64_t number);
// Bytes below 1024, else KB, MB, GB or TB (of 1024) with one decimal.
std::wstring byteSize(std::uint64_t bytes);

} // namespace KAV
