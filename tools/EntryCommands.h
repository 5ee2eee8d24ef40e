// zipscan's verbs that read entries' data: -t tests every entry, -x extracts all or the named
// ones. The arguments are those after the program's name.
#pragma once

#include <string>
#include <vector>

namespace ZipScan {

constexpr int exitLoadFailure = 1;
constexpr int exitUsage = 2;
constexpr int exitIncomplete = 3;
constexpr int exitEntryFailed = 4;

// "zipscan: PATH: REASON" on the standard error.
void reportError(const std::wstring& path, const std::wstring& reason);
// The usage of every verb on the standard error; answers exitUsage.
int printUsage();

// True when the arguments start with one of these verbs.
bool isEntryCommand(const std::vector<std::wstring>& arguments);
int runEntryCommand(const std::vector<std::wstring>& arguments);

} // namespace ZipScan
