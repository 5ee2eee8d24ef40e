// This run's private folder under %TEMP%, where entries are extracted to be opened: named for
// the program and the run, held by a lock file while the program runs, and removed at its end.
// A folder whose lock nobody holds was left by a run that ended badly, and is removed at start.
// A folder can be handed to a viewer started on an archive inside it: that process inherits the
// lock, so the folder lives as long as it does, whenever the viewer that made it ends.
#pragma once

#include <windows.h>

#include <string>

namespace KAV {

class RunFolder {
public:
    static constexpr const wchar_t* namePrefix = L"VedUzoDizuVurere-run-";

    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    // Removes the folder with what it holds; files another program holds open may stay.
    ~RunFolder();

    // A new, empty folder inside this run's folder, which is made on first use; empty when
    // either cannot be made.
    std::wstring newFolder();
    const std::wstring& getPath() const { return path; }

    // The lock, inheritable, for a process about to be started on a file of the folder; once it
    // has started, `release` leaves the folder to it.
    HANDLE inheritableLock();
    void release();
    // Takes over the run folder that holds `file`, with the lock handle a viewer passed on; false,
    // taking nothing, when the file is not in a run folder under %TEMP%.
    bool adopt(const std::wstring& file, HANDLE inheritedLock);

    // Removes the folders under %TEMP% of runs that are over.
    static void removeStale();

private:
    bool make();

    std::wstring path;
    HANDLE lock = INVALID_HANDLE_VALUE;
    int folders = 0;
};

// Deletes the folder and everything below it, read-only files included; a link or junction
// inside is removed itself, never followed.
void removeTree(const std::wstring& folder);

} // namespace KAV
