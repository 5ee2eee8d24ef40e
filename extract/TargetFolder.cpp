/*
 * Turns lists of name parts into folders and new files below one root, by full path strings on
 * Windows and by directory descriptors natively. open() comes first, since it sets the root the
 * other steps start from, and protect() records the identity that createFile() compares before it
 * lets a file be replaced. createFile() makes the parent folders, tries to create the wanted name
 * exclusively, and takes a numbered temporary name beside it only when the wanted one is occupied
 * and may be replaced. Each outcome is a Result that tells trouble with one entry from trouble
 * with the system.
 */
#include "extract/TargetFolder.h"

#include "extract/FileTimes.h"
#include "extract/SystemError.h"
#include "foundation/StringConverter.h"

#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace KAV {

namespace {

TargetFolder::Result result(TargetFolder::Status status, std::wstring reason = L"") {
    return TargetFolder::Result{status, std::move(reason)};
}

// Reads the thread's last error, so it has to run before any clean-up call that could change that
// error.
TargetFolder::Result systemFailure() {
    return result(TargetFolder::Status::failed, lastSystemError());
}

TargetFolder::Result linkRefused(const std::wstring& part) {
    return result(TargetFolder::Status::refused,
                  L"folder \"" + part + L"\" is a link or junction, not followed");
}

TargetFolder::Result fileInTheWay(const std::wstring& part) {
    return result(TargetFolder::Status::refused, L"\"" + part + L"\" is a file, not a folder");
}

const TargetFolder::Result archiveRefused = {TargetFolder::Status::refused,
                                             L"it is the archive being read"};
const TargetFolder::Result folderInTheWay = {TargetFolder::Status::refused,
                                             L"a folder of that name is there"};

// The target and its parents; the target itself may be a link, since the user named it.
bool makeTarget(const std::wstring& path) {
    std::error_code error;
    // The error of this call is not looked at: is_directory() below decides alone, so a folder
    // that was there already counts as success, and so does a link to a folder, which it follows.
    std::filesystem::create_directories(std::filesystem::path(path), error);
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

} // namespace

#ifdef _WIN32

namespace {

// Longer paths need the "\\?\" form; CreateDirectoryW already stops 12 short of MAX_PATH.
constexpr std::size_t longestPlainPath = MAX_PATH - 12;

std::wstring fullPath(const std::wstring& path) {
    // With no buffer the call returns the size needed including the closing null, and with one it
    // returns the length without it: for "C:\out" first 7, then 6, hence the second resize.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;
    }
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    full.resize(length);
    // systemPath() adds its own separator, so a trailing one is dropped, but not from "C:\": a
    // bare "C:" would mean the current folder of that drive.
    if (full.size() > 3 && full.back() == L'\\') {
        full.pop_back();
    }
    return full;
}

bool fileIdentity(const std::wstring& path, DWORD& volume, std::uint64_t& index) {
    // Backup semantics let the call open folders too, and the reparse flag opens a link itself and
    // not what it points to. Sharing everything lets it work beside other open handles that allow
    // reading attributes.
    HANDLE file = CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information;
    bool known = GetFileInformationByHandle(file, &information) != FALSE;
    CloseHandle(file);
    volume = information.dwVolumeSerialNumber;
    // Both halves make one 64-bit number: high 1 and low 5 give 0x100000005. It identifies a file
    // only together with the volume's serial number.
    index =
        static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return known;
}

} // namespace

TargetFolder::~TargetFolder() = default;

TargetFolder::Result TargetFolder::open(const std::wstring& path) {
    if (!makeTarget(path)) {
        return result(Status::failed, L"cannot make the folder \"" + path + L"\"");
    }
    root = fullPath(path);
    return result(Status::done);
}

void TargetFolder::protect(const std::wstring& archivePath) {
    // When the archive's identity cannot be read the flag stays false, and createFile() then skips
    // the comparison.
    protectsArchive = fileIdentity(archivePath, archiveVolume, archiveIndex);
}

std::wstring TargetFolder::systemPath(const std::vector<std::wstring>& parts,
                                      std::size_t count) const {
    std::wstring path = root;
    for (std::size_t index = 0; index < count; ++index) {
        path += L'\\';
        path += parts[index];
    }
    if (path.size() <= longestPlainPath || path.compare(0, 4, L"\\\\?\\") == 0) {
        return path;
    }
    if (path.compare(0, 2, L"\\\\") == 0) {
        // A network path keeps one of its two leading backslashes: "\\server\share\a" becomes
        // "\\?\UNC\server\share\a". A path that starts with a drive gets the plain prefix below.
        return L"\\\\?\\UNC" + path.substr(1);
    }
    return L"\\\\?\\" + path;
}

TargetFolder::Result TargetFolder::makeFolders(const std::vector<std::wstring>& parts,
                                               std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
        // Outer folders come first: parts "a" and "b" with a count of 2 check or make root\a, then
        // root\a\b. A count of 0 does nothing and succeeds.
        std::wstring path = systemPath(parts, index + 1);
        DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (!CreateDirectoryW(path.c_str(), nullptr) &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                return systemFailure();
            }
            attributes = GetFileAttributesW(path.c_str());
        }
        // This test has to precede the folder test, because a junction carries the directory
        // attribute as well and would pass as an ordinary folder.
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return linkRefused(parts[index]);
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return fileInTheWay(parts[index]);
        }
    }
    return result(Status::done);
}

TargetFolder::Result TargetFolder::createFile(const std::vector<std::wstring>& parts, bool replace,
                                              OutputFile& file) {
    // `parts` must hold at least one name, since the unsigned size() - 1 would wrap around for an
    // empty list.
    Result folders = makeFolders(parts, parts.size() - 1);
    if (folders.status != Status::done) {
        return folders;
    }
    std::wstring path = systemPath(parts, parts.size());
    file.failure.clear();
    file.finalPath = path;
    file.writtenPath = path;
    // CREATE_NEW makes the test for an existing file and the creation one step, so a file that
    // appears in between is not overwritten.
    file.handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.handle != INVALID_HANDLE_VALUE) {
        return result(Status::done);
    }
    // Saved at once because the attribute query may set an error of its own; it is put back before
    // systemFailure() reads it.
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(path.c_str());
    // Only an error with nothing found at the path is a system failure. If something is there,
    // whatever the code was, the name counts as taken.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
        attributes == INVALID_FILE_ATTRIBUTES) {
        SetLastError(error);
        return systemFailure();
    }
    if (!replace) {
        return result(Status::exists);
    }
    DWORD volume;
    std::uint64_t index;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return folderInTheWay;
    }
    // Volume and index are compared, not path text, because one file can be reached by several
    // spellings or hard links.
    if (protectsArchive && fileIdentity(path, volume, index) && volume == archiveVolume &&
        index == archiveIndex) {
        return archiveRefused;
    }
    std::wstring folder = systemPath(parts, parts.size() - 1);
    // The count goes on for the life of the object, and a number already used on disk is passed
    // over: if "~kav1.tmp" exists, "~kav2.tmp" is tried. Any other error ends the loop. finalPath
    // still holds the wanted name.
    while (file.handle == INVALID_HANDLE_VALUE) {
        file.writtenPath = folder + L"\\~kav" + std::to_wstring(++temporaryCount) + L".tmp";
        file.handle = CreateFileW(file.writtenPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return systemFailure();
        }
    }
    return result(Status::done);
}

bool TargetFolder::setFolderTime(const std::vector<std::wstring>& parts, std::int64_t seconds) {
    std::wstring path = systemPath(parts, parts.size());
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (!isSettableTime(seconds) || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    HANDLE folder = CreateFileW(
        path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return false;
    }
    FILETIME time = fileTimeOf(seconds);
    // The two null arguments leave the creation and last-access times as they are.
    bool set = SetFileTime(folder, nullptr, nullptr, &time) != FALSE;
    CloseHandle(folder);
    return set;
}

#else

namespace {

// A name too long for this file system (255 bytes natively, whatever Windows takes) fails its own
// entry; other errors stop the extraction.
TargetFolder::Result entryOrSystemFailure() {
    return errno == ENAMETOOLONG ? result(TargetFolder::Status::refused, lastSystemError())
                                 : systemFailure();
}

// O_NOFOLLOW covers only the last component of a path, which is enough here because the walk opens
// a single name at a time.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int newFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
// The process's umask takes bits away from both modes: with 022 folders get 0755 and files 0644.
constexpr mode_t folderMode = 0777;
constexpr mode_t fileMode = 0666;

} // namespace

TargetFolder::~TargetFolder() {
    if (rootFolder >= 0) {
        ::close(rootFolder);
    }
}

TargetFolder::Result TargetFolder::open(const std::wstring& path) {
    if (!makeTarget(path)) {
        return result(Status::failed, L"cannot make the folder \"" + path + L"\"");
    }
    // O_NOFOLLOW is left out here, unlike in folderFlags, because the target itself may be a link.
    rootFolder = ::open(toUtf8(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFolder < 0) {
        return systemFailure();
    }
    root = path;
    return result(Status::done);
}

void TargetFolder::protect(const std::wstring& archivePath) {
    struct stat status;
    protectsArchive = stat(toUtf8(archivePath).c_str(), &status) == 0;
    archiveDevice = status.st_dev;
    archiveInode = status.st_ino;
}

std::wstring TargetFolder::systemPath(const std::vector<std::wstring>& parts,
                                      std::size_t count) const {
    std::wstring path = root;
    for (std::size_t index = 0; index < count; ++index) {
        path += L'/';
        path += parts[index];
    }
    return path;
}

// Walks down from the target one folder at a time, each opened without following a link, so the
// walk can never leave the target whatever is on the disk.
TargetFolder::Result TargetFolder::openFolders(const std::vector<std::wstring>& parts,
                                               std::size_t count, int& folder) {
    // The walk closes each folder it leaves, so it starts from a duplicate and rootFolder stays
    // open for later entries. On success the caller owns the descriptor in `folder` and must close
    // it; on failure it is closed here.
    folder = dup(rootFolder);
    if (folder < 0) {
        return systemFailure();
    }
    for (std::size_t index = 0; index < count; ++index) {
        std::string name = toUtf8(parts[index]);
        // EEXIST says only that the name is taken, perhaps by a file or a link; the openat() below
        // finds out which.
        if (mkdirat(folder, name.c_str(), folderMode) != 0 && errno != EEXIST) {
            // The Result is built before close(), which could change errno.
            Result failure = entryOrSystemFailure();
            ::close(folder);
            return failure;
        }
        int next = openat(folder, name.c_str(), folderFlags);
        if (next < 0) {
            int error = errno;
            struct stat status;
            // A link opened with these flags may be reported as ENOTDIR or as ELOOP, depending on
            // the system, so the entry itself is examined to tell a link from a plain file.
            bool isLink = fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(status.st_mode);
            ::close(folder);
            errno = error;
            if (isLink || error == ELOOP) {
                return linkRefused(parts[index]);
            }
            return error == ENOTDIR ? fileInTheWay(parts[index]) : entryOrSystemFailure();
        }
        ::close(folder);
        folder = next;
    }
    return result(Status::done);
}

TargetFolder::Result TargetFolder::makeFolders(const std::vector<std::wstring>& parts,
                                               std::size_t count) {
    int folder = -1;
    Result made = openFolders(parts, count, folder);
    if (made.status == Status::done) {
        ::close(folder);
    }
    return made;
}

bool TargetFolder::setFolderTime(const std::vector<std::wstring>& parts, std::int64_t seconds) {
    int folder = -1;
    if (!isSettableTime(seconds) ||
        openFolders(parts, parts.size(), folder).status != Status::done) {
        return false;
    }
    // The first element is the access time, left alone by UTIME_OMIT; the second is the
    // modification time, in whole seconds.
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    bool set = futimens(folder, times) == 0;
    ::close(folder);
    return set;
}

TargetFolder::Result TargetFolder::createFile(const std::vector<std::wstring>& parts, bool replace,
                                              OutputFile& file) {
    int folder = -1;
    Result folders = openFolders(parts, parts.size() - 1, folder);
    if (folders.status != Status::done) {
        return folders;
    }
    file.failure.clear();
    // The parent's descriptor passes to `file` here, so the failures below go through discard()
    // and do not close `folder` themselves.
    file.folder = folder;
    file.finalName = toUtf8(parts.back());
    file.writtenName = file.finalName;
    file.descriptor = openat(folder, file.finalName.c_str(), newFileFlags, fileMode);
    if (file.descriptor >= 0) {
        return result(Status::done);
    }
    if (errno != EEXIST && errno != ELOOP) {
        Result failure = entryOrSystemFailure();
        file.discard();
        return failure;
    }
    struct stat status;
    // Without `replace` this value stands for whatever holds the name. With it, the tests below
    // either refuse or change it to done, the one status that lets the temporary-name loop run.
    Result refusal = result(Status::exists);
    if (fstatat(folder, file.finalName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        refusal = systemFailure();
    } else if (replace && S_ISDIR(status.st_mode)) {
        refusal = folderInTheWay;
    } else if (replace && protectsArchive && status.st_dev == archiveDevice &&
               status.st_ino == archiveInode) {
        refusal = archiveRefused;
    } else if (replace) {
        refusal = result(Status::done);
    }
    while (refusal.status == Status::done && file.descriptor < 0) {
        file.writtenName = ".kav" + std::to_string(++temporaryCount) + ".tmp";
        file.descriptor = openat(folder, file.writtenName.c_str(), newFileFlags, fileMode);
        if (file.descriptor < 0 && errno != EEXIST) {
            refusal = systemFailure();
        }
    }
    if (refusal.status != Status::done) {
        file.discard();
    }
    return refusal;
}

#endif

} // namespace KAV
