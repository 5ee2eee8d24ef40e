// The folder entries are extracted into. It makes the folders of mapped names and creates their
// files without following a link or junction met on the way, each inside the open handle of the
// folder above, and never replaces the archive being read. A name the system cannot hold fails
// its own entry.
#pragma once

#include "extract/OutputFile.h"
#include "foundation/Platform.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KAV {

// The folders a worker last wrote into, kept open from the target down: the next file's folders
// are walked only from where its path leaves these. Each folder kept is checked to be still the
// one of its name inside the one above before it is used again.
class FolderChain {
public:
    FolderChain() = default;
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;
    ~FolderChain() { keep(0); }

private:
    friend class TargetFolder;

    // Closes the folders past the first `count`.
    void keep(std::size_t count);

    std::vector<std::wstring> parts;
#ifndef _WIN32
    struct Open {
        int descriptor;
        std::uint64_t device;
        std::uint64_t inode;
    };
    std::vector<Open> folders;
#endif
};

class TargetFolder {
public:
    enum class Status {
        done,
        // The file is there already and was not to be replaced.
        exists,
        // This entry cannot be put where its name says (a link, a file in the way, the archive).
        refused,
        // The system failed (access denied, disk full): the extraction stops.
        failed,
    };
    struct Result {
        Status status = Status::done;
        std::wstring reason;
    };

    TargetFolder() = default;
    TargetFolder(const TargetFolder&) = delete;
    TargetFolder& operator=(const TargetFolder&) = delete;
    ~TargetFolder();

    // Makes the folder (and the folders above it) when missing, and opens it.
    Result open(const std::wstring& path);
    // Remembers the archive's files (its path, or each part of a split set), which are then never
    // replaced.
    void protect(const std::vector<std::wstring>& archiveParts);

    // Makes the folders named by the first `count` parts, one inside the other.
    Result makeFolders(const std::vector<std::wstring>& parts, std::size_t count);
    // Makes the folders of all parts but the last and creates the file the last names; an
    // existing file is replaced only when `replace` says so.
    Result createFile(const std::vector<std::wstring>& parts, bool replace, OutputFile& file);
    // The same, walking the file's folders from those `chain` holds, which it then holds.
    Result createFile(const std::vector<std::wstring>& parts, bool replace, OutputFile& file,
                      FolderChain& chain);

    // Sets the last-write time of the folder the parts name (seconds since 1970, UTC), when it is
    // no link; false when it cannot.
    bool setFolderTime(const std::vector<std::wstring>& parts, std::int64_t seconds);

    // The path of a mapped name as the system is given it.
    std::wstring systemPath(const std::vector<std::wstring>& parts, std::size_t count) const;

private:
    std::wstring temporaryName();
#ifdef _WIN32
    // Opens the folder of the first `count` parts, made where missing, and gives its handle and
    // the name the system knows it by.
    Result openFolders(const std::vector<std::wstring>& parts, std::size_t count, HANDLE& folder,
                       std::wstring& folderName);
    Result checkExisting(HANDLE folder, const std::wstring& name, bool replace) const;
    // Whether the open `file`, whose file id is `id`, is one of the archive's files.
    bool isArchivePart(HANDLE file, std::uint64_t id) const;

    struct ProtectedFile {
        DWORD volume;
        std::uint64_t index;
    };

    HANDLE rootFolder = INVALID_HANDLE_VALUE;
    std::wstring root;
    std::vector<ProtectedFile> archiveFiles;
#else
    Result openFolders(const std::vector<std::wstring>& parts, std::size_t count, int& folder);
    // Opens the folder of the first `count` parts through `chain`; `folder` stays the chain's.
    Result openFolders(const std::vector<std::wstring>& parts, std::size_t count, int& folder,
                       FolderChain& chain);
    Result createIn(int folder, const std::wstring& name, bool replace, OutputFile& file);
    Result checkExisting(int folder, const std::string& name, bool replace) const;

    struct ProtectedFile {
        std::uint64_t device;
        std::uint64_t inode;
    };

    int rootFolder = -1;
    std::wstring root;
    std::vector<ProtectedFile> archiveFiles;
#endif
    // Numbers the temporary names files are written under, by every worker.
    std::atomic<unsigned> temporaryCount{0};
};

} // namespace KAV
