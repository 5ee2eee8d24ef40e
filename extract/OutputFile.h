// One file being extracted: created by a TargetFolder, fed piece by piece, then committed with
// its time and read-only attribute, or discarded. It is written under a hidden temporary name in
// its folder and takes its own name only when whole and checked, so that a failed write, or a
// process killed while writing, leaves nothing under that name and loses no file it replaces.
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
    // Whether that failure is the system's (a full disk), which stops the run, rather than this
    // file's alone (its name or attributes not taken, its folder moved away during the run).
    bool failureStopsRun() const { return stopsRun; }

private:
    friend class TargetFolder;

    // Keeps the reason of the call that failed and removes the file.
    void fail(SystemErrorCode code);

    std::wstring failure;
    bool stopsRun = true;
    // Whether the file takes its name over another one there.
    bool replaces = false;
#ifdef _WIN32
    // The open folder the file is in, by which it is renamed.
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE handle = INVALID_HANDLE_VALUE;
    // The name the system gave the folder when it was opened.
    std::wstring folderName;
    std::wstring finalName;
#else
    void releaseFolder();

    int folder = -1;
    // False when the folder is a FolderChain's, which closes it.
    bool ownsFolder = true;
    int descriptor = -1;
    // The temporary name written to, and the one the file takes on commit.
    std::string writtenName;
    std::string finalName;
#endif
};

} // namespace KAV
