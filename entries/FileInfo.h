// A shell file-information record (SHGetFileInfoW's answer), cleared when made.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"

#include <shellapi.h>

namespace KAV {

class FileInfo : public Object {
public:
    SHFILEINFOW info = {};
};

} // namespace KAV
