// What the shell itself says of a name, asked directly, for comparison with the rows.
#pragma once

#include "foundation/Platform.h"

#include <string>

namespace ZipTesting {

// The type name SHGetFileInfoW gives the name, taken as a file that need not exist.
std::wstring shellTypeName(const std::wstring& name);
// The small system icon SHGetFileInfoW gives the name with these attributes.
int shellIconIndex(const std::wstring& name, DWORD attributes);

} // namespace ZipTesting
