// What a scan hands over at its end besides its rows: the archive's folders, indexed by the rows'
// places in the entry table, and the type and icon a folder that only names imply is shown with.
#pragma once

#include "entries/EntryRow.h"
#include "folders/FolderIndex.h"

#include <memory>

namespace KAV {

struct ScanFolders {
    FolderIndex index;
    std::shared_ptr<const EntryType> folderType;
    int folderIcon = 0;
};

} // namespace KAV
