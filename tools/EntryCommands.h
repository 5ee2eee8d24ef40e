// zipscan's verbs that read entries' data: -t tests every entry, -x extracts all or the named
// ones. The arguments are those after the program's name.
#pragma once

#include "extract/ExitStatus.h"

#include <string>
#include <vector>

namespace ZipScan {

using KAV::exitEntryFailed;
using KAV::exitIncomplete;
using KAV::exitLoadFailure;
using KAV::exitUsage;

// "zipscan: PATH: REASON" on the standard error.
void reportError(const std::wstring& path, const std::wstring& reason);
// The usage of every verb on the standard error; answers exitUsage.
int printUsage();

// True when the arguments start with one of these verbs.
bool isEntryCommand(const std::vector<std::wstring>& arguments);
int runEntryCommand(const std::vector<std::wstring>& arguments);

} // namespace ZipScan
