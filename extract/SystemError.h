// The system's own words for the error of a file-system call.
#pragma once

#include <string>

namespace KAV {

// On Windows a GetLastError() code, natively an errno value.
#ifdef _WIN32
using SystemErrorCode = unsigned long;
#else
using SystemErrorCode = int;
#endif

// The message of that code.
std::wstring systemErrorText(SystemErrorCode code);
// The message of the last failed call's code, read before anything else can change it.
std::wstring lastSystemError();

} // namespace KAV
