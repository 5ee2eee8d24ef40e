// An archive inside the shown one, opened in a viewer of its own as 7-Zip opens one. The entry is
// extracted into a run folder made for it, and the program is started on the file with
//     /nested LOCK "ENTRY" "OUTER" "FILE"
// LOCK is that run folder's lock handle, which the new viewer inherits, so that the folder lives
// as long as the new viewer whenever the first one ends; ENTRY is the entry's name and OUTER what
// the first viewer's title names, so that the new title names both archives.
#pragma once

#include <windows.h>

#include <string>

namespace KAV {

struct NestedArchive {
    static constexpr const wchar_t* switchName = L"/nested";

    // The nested archive of the program's arguments (the program's own path first); `file` is
    // empty for any other command line.
    static NestedArchive parse(int count, wchar_t** arguments);
    // What the window's title shows for it: "ENTRY in OUTER".
    std::wstring shownName() const;
    // Starts the program on it, the lock inherited; false when no process could be started.
    bool start() const;

    HANDLE lock = INVALID_HANDLE_VALUE;
    std::wstring entry;
    std::wstring outer;
    std::wstring file;
};

} // namespace KAV
