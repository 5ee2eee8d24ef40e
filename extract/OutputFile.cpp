#include "extract/OutputFile.h"

#include "extract/FileTimes.h"
#include "extract/SystemError.h"

#ifdef _WIN32
#include "extract/NtFiles.h"
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace KAV {

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(SystemErrorCode code) {
    failure = systemErrorText(code);
    discard();
}

#ifdef _WIN32

bool OutputFile::isOpen() const {
    return handle != INVALID_HANDLE_VALUE;
}

// On a full disk Wine first writes what fits and answers success; the next call fails with the
// reason, and a call that writes nothing is a full disk.
bool OutputFile::write(const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(length), &written, nullptr)) {
            fail(GetLastError());
            return false;
        }
        if (written == 0) {
            fail(ERROR_DISK_FULL);
            return false;
        }
        bytes += written;
        length -= written;
    }
    return true;
}

namespace {

bool setAttributes(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = attributes;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != FALSE;
}

std::uint64_t fileIdOf(HANDLE file) {
    DWORD attributes;
    std::uint64_t id;
    return NtFiles::identity(file, attributes, id) ? id : 0;
}

// Whether the renamed file is the one that `name` opens inside the open folder. Wine renames by
// the folder's path as it was opened, which a swap can lead through a link to outside; opening
// inside the folder's handle goes by the folder itself.
bool landedIn(HANDLE folder, const std::wstring& name, HANDLE file) {
    HANDLE found;
    if (NtFiles::create(folder, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0, FILE_OPEN,
                        FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT,
                        found) != ERROR_SUCCESS) {
        return false;
    }
    const std::uint64_t id = fileIdOf(found);
    CloseHandle(found);
    return id != 0 && id == fileIdOf(file);
}

// A read-only file is not replaced by a rename; its flag goes first.
void clearReadOnly(HANDLE folder, const std::wstring& name) {
    HANDLE existing;
    if (NtFiles::create(
            folder, name, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE, 0, FILE_OPEN,
            FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT,
            existing) != ERROR_SUCCESS) {
        return;
    }
    DWORD attributes;
    std::uint64_t id;
    if (NtFiles::identity(existing, attributes, id) &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        attributes &= ~FILE_ATTRIBUTE_READONLY;
        setAttributes(existing, attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL);
    }
    CloseHandle(existing);
}

} // namespace

bool OutputFile::commit(bool hasTime, std::int64_t seconds, bool readOnly) {
    // The time is kept where it can be; a file whose time cannot be set keeps that of its writing.
    if (hasTime && isSettableTime(seconds)) {
        FILETIME time = fileTimeOf(seconds);
        SetFileTime(handle, nullptr, nullptr, &time);
    }
    // The temporary is no longer hidden once it takes its name; the read-only flag is set before,
    // and cleared again should the rename fail, so that the file can be removed.
    if (!setAttributes(handle, readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL)) {
        fail(GetLastError());
        stopsRun = false;
        return false;
    }
    if (replaces) {
        clearReadOnly(folder, finalName);
    }
    DWORD error = NtFiles::rename(handle, folder, finalName, replaces);
    if (error != ERROR_SUCCESS) {
        setAttributes(handle, FILE_ATTRIBUTE_HIDDEN);
        // Wine renames by the folder's path as it was opened, which fails (with an odd reason)
        // once the folder is moved; the file then stays where it was, inside the target.
        bool moved = NtFiles::objectName(folder) != folderName;
        fail(error);
        if (moved) {
            failure = L"its folder was moved or swapped for a link during the run";
        }
        stopsRun = false;
        return false;
    }
    if (!landedIn(folder, finalName, handle)) {
        // The file went where the folder's old path now leads: it is removed from there.
        setAttributes(handle, FILE_ATTRIBUTE_NORMAL);
        fail(ERROR_PATH_NOT_FOUND);
        failure = L"its folder was moved or swapped for a link during the run";
        stopsRun = false;
        return false;
    }
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    CloseHandle(folder);
    folder = INVALID_HANDLE_VALUE;
    return true;
}

void OutputFile::discard() {
    if (handle != INVALID_HANDLE_VALUE) {
        NtFiles::removeOnClose(handle);
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    if (folder != INVALID_HANDLE_VALUE) {
        CloseHandle(folder);
        folder = INVALID_HANDLE_VALUE;
    }
}

#else

bool OutputFile::isOpen() const {
    return descriptor >= 0;
}

bool OutputFile::write(const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            fail(written == 0 ? ENOSPC : errno);
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

namespace {

// Renames the file over the one there when replacing, else only while the name is free.
int takeName(int folder, const std::string& from, const std::string& to, bool replace) {
    if (replace) {
        return renameat(folder, from.c_str(), folder, to.c_str());
    }
    int renamed = renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE);
    // A file system without that flag: a second link is made only while the name is free.
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        renamed = linkat(folder, from.c_str(), folder, to.c_str(), 0);
        if (renamed == 0) {
            unlinkat(folder, from.c_str(), 0);
        }
    }
    return renamed;
}

} // namespace

bool OutputFile::commit(bool hasTime, std::int64_t seconds, bool readOnly) {
    // The time is kept where it can be; a file whose time cannot be set keeps that of its writing.
    if (hasTime && isSettableTime(seconds)) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
        futimens(descriptor, times);
    }
    if (readOnly && fchmod(descriptor, 0444) != 0) {
        fail(errno);
        return false;
    }
    // A write the disk could not keep shows at the close.
    int closed = ::close(descriptor);
    descriptor = -1;
    if (closed != 0 || takeName(folder, writtenName, finalName, replaces) != 0) {
        failure = lastSystemError();
        stopsRun = closed != 0;
        unlinkat(folder, writtenName.c_str(), 0);
        releaseFolder();
        return false;
    }
    releaseFolder();
    return true;
}

void OutputFile::discard() {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
        unlinkat(folder, writtenName.c_str(), 0);
    }
    releaseFolder();
}

// A folder of a worker's FolderChain stays open for the next file.
void OutputFile::releaseFolder() {
    if (folder >= 0 && ownsFolder) {
        ::close(folder);
    }
    folder = -1;
}

#endif

} // namespace KAV
