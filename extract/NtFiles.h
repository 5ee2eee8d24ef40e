// Windows only: the few ntdll calls that create, rename and remove files relative to an open
// folder handle, so that no path is looked up again between a check and its use. ntdll is a
// system DLL; its calls are found at run time, since the import library does not have them all.
#pragma once

#include "foundation/Platform.h"

#include <cstdint>
#include <string>

namespace KAV {

class NtFiles {
public:
    // NtCreateFile of `name` inside `folder`; ERROR_SUCCESS, or the Win32 error of its status.
    static DWORD create(HANDLE folder, const std::wstring& name, ACCESS_MASK access,
                        ULONG attributes, ULONG disposition, ULONG options, HANDLE& opened);
    // Renames the open `file` to `name` inside `folder`.
    static DWORD rename(HANDLE file, HANDLE folder, const std::wstring& name, bool replace);
    // Marks the open `file` to be removed when its last handle closes.
    static DWORD removeOnClose(HANDLE file);
    // The attributes and file id of the entry `name` in the open `folder`, read through that
    // handle (under Wine through the folder's descriptor, wherever its path now leads); false
    // when there is no such entry or the system cannot say.
    static bool entryIn(HANDLE folder, const std::wstring& name, DWORD& attributes,
                        std::uint64_t& id);
    // The attributes and file id of what the handle opened. Unlike GetFileInformationByHandle
    // it asks nothing of the volume, which under Wine is a round trip to its mount manager.
    static bool identity(HANDLE handle, DWORD& attributes, std::uint64_t& id);
    // The system's own name of what the handle opened ("\??\C:\..." or "\Device\...\...");
    // empty when it has none to give (a path beyond the host's limit under Wine).
    static std::wstring objectName(HANDLE handle);
};

} // namespace KAV
