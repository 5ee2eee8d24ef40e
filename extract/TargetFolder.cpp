#include "extract/TargetFolder.h"

#include "extract/FileTimes.h"
#include "extract/SystemError.h"
#include "foundation/StringConverter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include "extract/NtFiles.h"
#else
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

// Hidden (a leading dot natively, the attribute on Windows), and numbered past any a killed run
// left behind.
std::wstring TargetFolder::temporaryName() {
    return L".kav" + std::to_wstring(++temporaryCount) + L".tmp";
}

#ifdef _WIN32

namespace {

// Longer paths need the "\\?\" form; CreateDirectoryW already stops 12 short of MAX_PATH.
constexpr std::size_t longestPlainPath = MAX_PATH - 12;

constexpr ACCESS_MASK folderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_ADD_FILE |
                                     FILE_ADD_SUBDIRECTORY | FILE_READ_ATTRIBUTES |
                                     FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
constexpr ACCESS_MASK fileAccess = GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// What is opened is the link itself, never what it points to.
constexpr ULONG openOptions =
    FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT;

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

std::uint64_t fileIndex(const BY_HANDLE_FILE_INFORMATION& information) {
    return static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
}

bool fileIdentity(const std::wstring& path, DWORD& volume, std::uint64_t& index) {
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
    index = fileIndex(information);
    return known;
}

// Errors of the disk, the device or the rights stop the run, since every later entry would meet
// them too; others are of this entry's name or folders (too long, a folder moved during the run)
// and fail it alone.
TargetFolder::Result entryOrSystemFailure(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_WRITE_PROTECT:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_UNEXP_NET_ERR:
        return result(TargetFolder::Status::failed, systemErrorText(error));
    default:
        return result(TargetFolder::Status::refused, systemErrorText(error));
    }
}

const TargetFolder::Result unnamed = {
    TargetFolder::Status::refused,
    L"the path is too long for this system, or a folder of it was moved during the run"};

// What was opened as `part` inside `parent` must be the folder of that name there, no link: the
// entry is read through the parent's handle and compared by file id. Under Wine a host's symbolic
// link is followed whatever the options say, and a handle's path may lead elsewhere once a folder
// is swapped, but each handle's descriptor stays the folder it opened. `name` is the system's
// name of the folder.
TargetFolder::Result checkFolder(HANDLE parent, const std::wstring& part, HANDLE opened,
                                 std::wstring& name) {
    DWORD openedAttributes;
    std::uint64_t openedId;
    DWORD attributes;
    std::uint64_t id;
    // Under Wine a folder past the host's path limit has no name, and nothing made in it works.
    name = NtFiles::objectName(opened);
    if (name.empty() || !NtFiles::identity(opened, openedAttributes, openedId) ||
        !NtFiles::entryIn(parent, part, attributes, id)) {
        return unnamed;
    }
    if (((openedAttributes | attributes) & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || id != openedId) {
        return linkRefused(part);
    }
    return result(TargetFolder::Status::done);
}

void closeHandle(HANDLE& handle) {
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
}

} // namespace

TargetFolder::~TargetFolder() {
    closeHandle(rootFolder);
}

TargetFolder::Result TargetFolder::open(const std::wstring& path) {
    if (!makeTarget(path)) {
        return result(Status::failed, L"cannot make the folder \"" + path + L"\"");
    }
    root = fullPath(path);
    rootFolder = CreateFileW(systemPath({}, 0).c_str(), folderAccess,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (rootFolder == INVALID_HANDLE_VALUE) {
        return systemFailure();
    }
    return result(Status::done);
}

void TargetFolder::protect(const std::vector<std::wstring>& archiveParts) {
    archiveFiles.clear();
    for (const std::wstring& part : archiveParts) {
        ProtectedFile identity;
        if (fileIdentity(part, identity.volume, identity.index)) {
            archiveFiles.push_back(identity);
        }
    }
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

// Walks down from the target one folder at a time, each made or opened by its name inside the
// open handle of the one above, and refused when it is a link or junction: no path is looked up
// again, so a folder swapped for a link during the run takes nothing outside the target.
TargetFolder::Result TargetFolder::openFolders(const std::vector<std::wstring>& parts,
                                               std::size_t count, HANDLE& folder,
                                               std::wstring& folderName) {
    // A handle of its own, not a duplicate: a folder's handle answers the name asked the first
    // time it is listed, and each walk lists the folders it opens.
    DWORD error = NtFiles::create(rootFolder, L"", folderAccess, 0, FILE_OPEN,
                                  FILE_DIRECTORY_FILE | openOptions, folder);
    if (error != ERROR_SUCCESS) {
        return result(Status::failed, systemErrorText(error));
    }
    if (count == 0) {
        folderName = NtFiles::objectName(folder);
    }
    for (std::size_t index = 0; index < count; ++index) {
        HANDLE next;
        error = NtFiles::create(folder, parts[index], folderAccess, FILE_ATTRIBUTE_NORMAL,
                                FILE_OPEN_IF, FILE_DIRECTORY_FILE | openOptions, next);
        Result checked = error == ERROR_SUCCESS
                             ? checkFolder(folder, parts[index], next, folderName)
                         : error == ERROR_DIRECTORY ? fileInTheWay(parts[index])
                                                    : entryOrSystemFailure(error);
        closeHandle(folder);
        folder = next;
        if (checked.status != Status::done) {
            closeHandle(folder);
            return checked;
        }
    }
    return result(Status::done);
}

TargetFolder::Result TargetFolder::makeFolders(const std::vector<std::wstring>& parts,
                                               std::size_t count) {
    HANDLE folder;
    std::wstring name;
    Result made = openFolders(parts, count, folder, name);
    if (made.status == Status::done) {
        closeHandle(folder);
    }
    return made;
}

bool TargetFolder::setFolderTime(const std::vector<std::wstring>& parts, std::int64_t seconds) {
    HANDLE folder;
    std::wstring name;
    if (!isSettableTime(seconds) ||
        openFolders(parts, parts.size(), folder, name).status != Status::done) {
        return false;
    }
    FILETIME time = fileTimeOf(seconds);
    bool set = SetFileTime(folder, nullptr, nullptr, &time) != FALSE;
    closeHandle(folder);
    return set;
}

// What is there under the file's name: nothing, a file kept or replaced as `replace` says, or
// something no file replaces.
TargetFolder::Result TargetFolder::checkExisting(HANDLE folder, const std::wstring& name,
                                                 bool replace) const {
    HANDLE existing;
    DWORD error = NtFiles::create(folder, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0, FILE_OPEN,
                                  openOptions, existing);
    if (error == ERROR_FILE_NOT_FOUND) {
        return result(Status::done);
    }
    if (error != ERROR_SUCCESS) {
        return entryOrSystemFailure(error);
    }
    Result checked = result(replace ? Status::done : Status::exists);
    DWORD attributes;
    std::uint64_t id;
    if (replace && NtFiles::identity(existing, attributes, id)) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            checked = folderInTheWay;
        } else if (isArchivePart(existing, id)) {
            checked = archiveRefused;
        }
    }
    CloseHandle(existing);
    return checked;
}

// The file id alone is read for every file there: the volume's serial number, which under Wine
// costs a round trip to its mount manager, is asked only when an id matches.
bool TargetFolder::isArchivePart(HANDLE file, std::uint64_t id) const {
    auto sameId = [id](const ProtectedFile& part) { return part.index == id; };
    if (std::none_of(archiveFiles.begin(), archiveFiles.end(), sameId)) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information)) {
        return false;
    }
    return std::any_of(archiveFiles.begin(), archiveFiles.end(), [&](const ProtectedFile& part) {
        return sameId(part) && part.volume == information.dwVolumeSerialNumber;
    });
}

TargetFolder::Result TargetFolder::createFile(const std::vector<std::wstring>& parts, bool replace,
                                              OutputFile& file) {
    Result created = openFolders(parts, parts.size() - 1, file.folder, file.folderName);
    if (created.status != Status::done) {
        return created;
    }
    file.failure.clear();
    file.finalName = parts.back();
    file.replaces = replace;
    created = checkExisting(file.folder, file.finalName, replace);
    while (created.status == Status::done && file.handle == INVALID_HANDLE_VALUE) {
        std::wstring name = temporaryName();
        DWORD error =
            NtFiles::create(file.folder, name, fileAccess, FILE_ATTRIBUTE_HIDDEN, FILE_CREATE,
                            FILE_NON_DIRECTORY_FILE | openOptions, file.handle);
        if (error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            created = entryOrSystemFailure(error);
        }
    }
    if (created.status != Status::done) {
        file.discard();
    }
    return created;
}

// Under Wine a folder's handle answers a listing for the first name asked alone, and each folder
// opened is checked by a listing of the one above: the folders are walked from the target again
// for every file.
TargetFolder::Result TargetFolder::createFile(const std::vector<std::wstring>& parts, bool replace,
                                              OutputFile& file, FolderChain&) {
    return createFile(parts, replace, file);
}

void FolderChain::keep(std::size_t count) {
    parts.resize(std::min(parts.size(), count));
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

void TargetFolder::protect(const std::vector<std::wstring>& archiveParts) {
    archiveFiles.clear();
    for (const std::wstring& part : archiveParts) {
        struct stat status;
        if (stat(toUtf8(part).c_str(), &status) == 0) {
            archiveFiles.push_back({static_cast<std::uint64_t>(status.st_dev),
                                    static_cast<std::uint64_t>(status.st_ino)});
        }
    }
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

namespace {

// Opens the folder `part` inside `parent`, made when missing, without following a link.
TargetFolder::Result openPart(int parent, const std::wstring& part, int& folder) {
    std::string name = toUtf8(part);
    folder = openat(parent, name.c_str(), folderFlags);
    if (folder < 0 && errno == ENOENT) {
        if (mkdirat(parent, name.c_str(), folderMode) != 0 && errno != EEXIST) {
            return entryOrSystemFailure();
        }
        folder = openat(parent, name.c_str(), folderFlags);
    }
    if (folder >= 0) {
        return result(TargetFolder::Status::done);
    }
    int error = errno;
    struct stat status;
    bool isLink =
        fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
    errno = error;
    if (isLink || error == ELOOP) {
        return linkRefused(part);
    }
    return error == ENOTDIR ? fileInTheWay(part) : entryOrSystemFailure();
}

} // namespace

// Walks down from the target one folder at a time, each opened without following a link, so the
// walk can never leave the target whatever is on the disk.
TargetFolder::Result TargetFolder::openFolders(const std::vector<std::wstring>& parts,
                                               std::size_t count, int& folder) {
    folder = dup(rootFolder);
    if (folder < 0) {
        return systemFailure();
    }
    for (std::size_t index = 0; index < count; ++index) {
        int next = -1;
        Result opened = openPart(folder, parts[index], next);
        ::close(folder);
        folder = next;
        if (opened.status != Status::done) {
            return opened;
        }
    }
    return result(Status::done);
}

void FolderChain::keep(std::size_t count) {
    while (folders.size() > count) {
        ::close(folders.back().descriptor);
        folders.pop_back();
    }
    parts.resize(folders.size());
}

// Keeps the chain's folders that the parts name still, each still the folder of its name inside
// the one above (a folder moved or swapped for a link is walked again), and walks the rest.
TargetFolder::Result TargetFolder::openFolders(const std::vector<std::wstring>& parts,
                                               std::size_t count, int& folder, FolderChain& chain) {
    std::size_t kept = 0;
    int parent = rootFolder;
    for (; kept < chain.folders.size() && kept < count && chain.parts[kept] == parts[kept];
         ++kept) {
        struct stat status;
        const FolderChain::Open& open = chain.folders[kept];
        if (fstatat(parent, toUtf8(parts[kept]).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_dev != open.device ||
            status.st_ino != open.inode) {
            break;
        }
        parent = open.descriptor;
    }
    chain.keep(kept);
    for (std::size_t index = kept; index < count; ++index) {
        int next = -1;
        Result opened = openPart(parent, parts[index], next);
        struct stat status;
        if (opened.status == Status::done && fstat(next, &status) != 0) {
            ::close(next);
            opened = systemFailure();
        }
        if (opened.status != Status::done) {
            return opened;
        }
        chain.parts.push_back(parts[index]);
        chain.folders.push_back({next, status.st_dev, status.st_ino});
        parent = next;
    }
    folder = parent;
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

// What is there under the file's name: nothing, a file kept or replaced as `replace` says, or
// something no file replaces.
TargetFolder::Result TargetFolder::checkExisting(int folder, const std::string& name,
                                                 bool replace) const {
    struct stat status;
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? result(Status::done) : entryOrSystemFailure();
    }
    if (!replace) {
        return result(Status::exists);
    }
    if (S_ISDIR(status.st_mode)) {
        return folderInTheWay;
    }
    auto isFile = [&status](const ProtectedFile& part) {
        return part.device == status.st_dev && part.inode == status.st_ino;
    };
    if (std::any_of(archiveFiles.begin(), archiveFiles.end(), isFile)) {
        return archiveRefused;
    }
    return result(Status::done);
}

TargetFolder::Result TargetFolder::createFile(const std::vector<std::wstring>& parts, bool replace,
                                              OutputFile& file) {
    int folder = -1;
    Result folders = openFolders(parts, parts.size() - 1, folder);
    if (folders.status != Status::done) {
        return folders;
    }
    file.ownsFolder = true;
    return createIn(folder, parts.back(), replace, file);
}

TargetFolder::Result TargetFolder::createFile(const std::vector<std::wstring>& parts, bool replace,
                                              OutputFile& file, FolderChain& chain) {
    int folder = -1;
    Result folders = openFolders(parts, parts.size() - 1, folder, chain);
    if (folders.status != Status::done) {
        return folders;
    }
    file.ownsFolder = false;
    return createIn(folder, parts.back(), replace, file);
}

TargetFolder::Result TargetFolder::createIn(int folder, const std::wstring& name, bool replace,
                                            OutputFile& file) {
    file.failure.clear();
    file.folder = folder;
    file.finalName = toUtf8(name);
    file.replaces = replace;
    Result created = checkExisting(folder, file.finalName, replace);
    while (created.status == Status::done && file.descriptor < 0) {
        file.writtenName = toUtf8(temporaryName());
        file.descriptor = openat(folder, file.writtenName.c_str(), newFileFlags, fileMode);
        if (file.descriptor < 0 && errno != EEXIST) {
            created = systemFailure();
        }
    }
    if (created.status != Status::done) {
        file.discard();
    }
    return created;
}

#endif

} // namespace KAV
