// The system's own words for the last error of a file-system call.
#pragma once

#include <string>

namespace KAV {

// On Windows the message of GetLastError(), natively that of errno.
std::wstring lastSystemError();

} // namespace KAV
