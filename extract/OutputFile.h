// One file being extracted: created by a TargetFolder, fed piece by piece, then committed with
// its time and read-only attribute, or discarded. A file that replaces another is written under a
// temporary name beside it and renamed over it only when whole, so a failed write loses nothing.
#pragma once

#include "extract/EntrySink.h"
#include "extract/SystemError.h"
#include "foundation/Platform.h"

#include <cstdint>
#include <string>

namespace KAV {

class OutputFile : public EntrySink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // A file neither committed nor discarded is discarded.
    ~OutputFile() override;

    bool write(const std::uint8_t* bytes, std::size_t length) override;
    // Sets the last-write time (seconds since 1970, UTC, when `hasTime` and it can be set) and the
    // read-only attribute, closes the file and puts it in place. False, with the file removed,
    // on failure.
    bool commit(bool hasTime, std::int64_t seconds, bool readOnly);
    // Closes the file and removes it.
    void discard();
    bool isOpen() const;

    // Why the last write or commit failed.
    const std::wstring& error() const { return failure; }

private:
    friend class TargetFolder;

    // Keeps the reason of the call that failed and removes the file.
    void fail(SystemErrorCode code);

    std::wstring failure;
#ifdef _WIN32
    HANDLE handle = INVALID_HANDLE_VALUE;
    // The path written to, and the one the file takes on commit when it differs.
    std::wstring writtenPath;
    std::wstring finalPath;
#else
    int folder = -1;
    int descriptor = -1;
    std::string writtenName;
    std::string finalName;
#endif
};

} // namespace KAV
