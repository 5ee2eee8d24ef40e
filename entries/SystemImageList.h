// The shell's process-wide image list of system icons, and the shell's icon index for a name.
#pragma once

#include "entries/ImageList.h"

namespace KAV {

class SystemImageList : public ImageList {
public:
    // `flags` are SHGetFileInfoW flags: SHGFI_SYSICONINDEX | SHGFI_SMALLICON for the small icons.
    explicit SystemImageList(UINT flags);
    // Forgets the list without destroying it: the shell shares it with the whole process.
    ~SystemImageList() override;

    // The icon the shell shows for a name with these attributes; the name need not exist, the
    // shell goes by its extension. 0 when the shell has no answer.
    int getIconIndex(const wchar_t* path, DWORD attributes, UINT extraFlags) const;

private:
    UINT flags;
};

} // namespace KAV
