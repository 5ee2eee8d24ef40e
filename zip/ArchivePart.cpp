#include "zip/ArchivePart.h"

#include "foundation/StringConverter.h"

#include <algorithm>
#include <string>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace KAV {

#ifdef _WIN32

ArchivePart::OpenResult ArchivePart::open(const wchar_t* path) {
    close();
    handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Only an open that fails asks whether the file is there: an archive that opens costs one
        // look-up of its path, not two. A folder is there but cannot be opened.
        return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES ? OpenResult::missing
                                                                   : OpenResult::unreadable;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0) {
        close();
        return OpenResult::unreadable;
    }
    fileLength = static_cast<std::uint64_t>(size.QuadPart);
    position = 0;
    return OpenResult::opened;
}

void ArchivePart::close() {
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    position = unknownPosition;
    fileLength = 0;
}

bool ArchivePart::isOpen() const {
    return handle != INVALID_HANDLE_VALUE;
}

std::size_t ArchivePart::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
    if (!isOpen() || offset >= fileLength) {
        return 0;
    }
    auto wanted = static_cast<DWORD>(std::min<std::uint64_t>({size, fileLength - offset, 1u << 30}));
    // A seek and a plain read: under Wine a read with its offset in OVERLAPPED costs some twenty
    // times as much. A read that goes on where the last one ended needs no seek.
    if (offset != position) {
        LARGE_INTEGER place;
        place.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(handle, place, nullptr, FILE_BEGIN)) {
            position = unknownPosition;
            return 0;
        }
    }
    DWORD read = 0;
    if (!ReadFile(handle, buffer, wanted, &read, nullptr)) {
        position = unknownPosition;
        return 0;
    }
    position = offset + read;
    return read;
}

#else

ArchivePart::OpenResult ArchivePart::open(const wchar_t* path) {
    close();
    const std::string utf8Path = toUtf8(path);
    if (utf8Path.empty()) {
        return OpenResult::missing;
    }
    descriptor = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return errno == ENOENT || errno == ENOTDIR ? OpenResult::missing : OpenResult::unreadable;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close();
        return OpenResult::unreadable;
    }
    fileLength = static_cast<std::uint64_t>(status.st_size);
    return OpenResult::opened;
}

void ArchivePart::close() {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    fileLength = 0;
}

bool ArchivePart::isOpen() const {
    return descriptor >= 0;
}

std::size_t ArchivePart::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
    if (!isOpen() || offset >= fileLength) {
        return 0;
    }
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, fileLength - offset));
    std::size_t done = 0;
    // A read may return fewer bytes than asked for without being at the end.
    while (done < wanted) {
        ssize_t read = pread(descriptor, static_cast<char*>(buffer) + done, wanted - done,
                             static_cast<off_t>(offset + done));
        if (read <= 0) {
            if (read < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        done += static_cast<std::size_t>(read);
    }
    return done;
}

#endif

} // namespace KAV
