#include "fuzz/FuzzInputFile.h"

#include "foundation/Platform.h"
#include "foundation/StringConverter.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string temporaryFolder() {
    if (const char* folder = std::getenv("TMPDIR")) {
        return folder;
    }
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

} // namespace

FuzzInputFile::FuzzInputFile(const char* targetName, const char* extension)
    : path(temporaryFolder() + "/" + targetName + "." + std::to_string(getpid()) + extension),
      wide(KAV::StringConverter().toWide(path.c_str(), -1, CP_UTF8)),
      file(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600)) {
    if (file < 0 || wide == nullptr) {
        std::abort();
    }
}

FuzzInputFile::~FuzzInputFile() {
    close(file);
    unlink(path.c_str());
}

void FuzzInputFile::resize(std::size_t length) {
    if (ftruncate(file, static_cast<off_t>(length)) != 0) {
        std::abort();
    }
}

void FuzzInputFile::writeAt(const std::uint8_t* bytes, std::size_t size, off_t offset) {
    // A short write aborts like a failed one; with size 0 `bytes` is not touched and may be null.
    if (size > 0 && pwrite(file, bytes, size, offset) != static_cast<ssize_t>(size)) {
        std::abort();
    }
}
