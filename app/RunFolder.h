// This run's private folder under %TEMP%, where entries are extracted to be opened: named for
// the program and the run, held by a lock file while the program runs, and removed at its end.
// A folder whose lock nobody holds was left by a run that ended badly, and is removed at start.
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
