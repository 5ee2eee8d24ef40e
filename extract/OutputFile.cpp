#include "extract/OutputFile.h"

#include "extract/FileTimes.h"
#include "extract/SystemError.h"

#ifndef _WIN32
#include <cerrno>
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

bool OutputFile::commit(bool hasTime, std::int64_t seconds, bool readOnly) {
    // The time is kept where it can be; a file whose time cannot be set keeps that of its writing.
    if (hasTime && isSettableTime(seconds)) {
        FILETIME time = fileTimeOf(seconds);
        SetFileTime(handle, nullptr, nullptr, &time);
    }
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    // The flag is set before the file takes its place, so that a failure leaves nothing behind.
    if (readOnly && !SetFileAttributesW(writtenPath.c_str(), FILE_ATTRIBUTE_READONLY)) {
        failure = lastSystemError();
        DeleteFileW(writtenPath.c_str());
        return false;
    }
    if (writtenPath != finalPath) {
        // A read-only file is not replaced by a rename; its flag goes first.
        SetFileAttributesW(finalPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!MoveFileExW(writtenPath.c_str(), finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            failure = lastSystemError();
            SetFileAttributesW(writtenPath.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(writtenPath.c_str());
            return false;
        }
    }
    return true;
}

void OutputFile::discard() {
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        DeleteFileW(writtenPath.c_str());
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
    if (closed != 0 || (writtenName != finalName &&
                        renameat(folder, writtenName.c_str(), folder, finalName.c_str()) != 0)) {
        failure = lastSystemError();
        unlinkat(folder, writtenName.c_str(), 0);
        ::close(folder);
        folder = -1;
        return false;
    }
    ::close(folder);
    folder = -1;
    return true;
}

void OutputFile::discard() {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
        unlinkat(folder, writtenName.c_str(), 0);
    }
    if (folder >= 0) {
        ::close(folder);
        folder = -1;
    }
}

#endif

} // namespace KAV
