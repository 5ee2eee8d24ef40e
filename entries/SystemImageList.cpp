/*
 * Borrows the shell's system image list and looks up icon indexes in it. The flags given to the
 * constructor are used again for each lookup, so that the indexes fit the list whose handle is
 * held.
 */
#include "entries/SystemImageList.h"

#include "entries/FileInfo.h"

namespace KAV {

SystemImageList::SystemImageList(UINT flags) : flags(flags) {
    // Unless SHGFI_USEFILEATTRIBUTES is among the flags, SHGetFileInfoW wants a path that exists,
    // which the Windows folder does.
    wchar_t windowsFolder[MAX_PATH] = {};
    GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    // With SHGFI_SYSICONINDEX the answer is the handle of the system image list.
    FileInfo fileInfo;
    imageListHandle = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(windowsFolder, 0, &fileInfo.info, sizeof fileInfo.info, flags));
}

SystemImageList::~SystemImageList() {
    imageListHandle = nullptr;
}

int SystemImageList::getIconIndex(const wchar_t* path, DWORD attributes, UINT extraFlags) const {
    FileInfo fileInfo;
    DWORD_PTR found = SHGetFileInfoW(path, attributes, &fileInfo.info, sizeof fileInfo.info,
                                     flags | extraFlags | SHGFI_USEFILEATTRIBUTES);
    return found != 0 ? fileInfo.info.iIcon : 0;
}

} // namespace KAV
