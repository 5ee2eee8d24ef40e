// Lists one ZIP archive: loads the whole file, then walks its records from the first byte on a
// thread of its own and reports each central-directory entry through `onEntry` or `onFolder`.
// The object lives on the heap and deletes itself when the scan ends.
#pragma once

#include "foundation/Thread.h"
#include "zip/ArchiveFacts.h"
#include "zip/ByteCursor.h"
#include "zip/ZipEntry.h"
#include "zip/ZipRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KAV {

// Posted to a scan thread to stop its scan.
constexpr UINT WM_PARSER_QUIT = 3032;

class ZipFileParser : public Thread {
public:
    // How a walk ended: at the end-of-central-directory record, with the data run out before it,
    // or by a WM_PARSER_QUIT.
    enum class ScanEnd { complete, incomplete, stopped };

    // The most four-byte words of unknown bytes one step of the walk passes before it looks at its
    // queue again: 4 KiB, which even a sanitized build crosses in a fraction of a millisecond.
    static constexpr std::size_t unknownWordsPerStep = 1024;

    ZipFileParser();
    ~ZipFileParser() override;

    // Reads the file into memory; 0 on success, otherwise throws a ZipLoadError code.
    int load(const wchar_t* fileName);
    // Walks the loaded data on the calling thread, reporting each entry and then the outcome;
    // the object stays. `run` is this walk on the scan thread, followed by the object's deletion.
    ScanEnd walk();
    void run() override;
    // Resumes the scan and returns once the scan thread can receive WM_PARSER_QUIT.
    DWORD start() override;

    // One call per file and per folder, in directory order. The entry's name bytes and text live
    // only for the call. The base hooks print the entry's line.
    virtual void onEntry(const ZipEntry& entry);
    virtual void onFolder(const ZipEntry& entry);
    // Called once the walk has ended, before the object deletes itself; the base closes its
    // listing with "Completed" when the walk reached the end-of-central-directory record.
    virtual void onScanEnd(ScanEnd how);

    // The archive's prefix, end records and comment, as far as the scan has read them; whole
    // once the scan has ended (in `onScanEnd` and after `walk`).
    const ArchiveFacts& getArchiveFacts() const { return facts; }

protected:
    std::uint8_t* data = nullptr;
    int entryCount = 0;
    int encryptedCount = 0;
    int plainCount = 0;
    bool running = false;
    ArchiveFacts facts;

private:
    bool pumpMessages();
    bool quitRequested();
    ScanEnd walkRecords();

    void scanRecord(std::uint32_t signature);
    void scanCentralDirectoryHeader();
    void scanEndOfCentralDirectory();
    // Counts a file and calls its hook, or the folder hook.
    void reportEntry(const ZipEntry& entry);

    // The walk's place in the loaded data.
    ByteCursor bytes;
    // The wide text of the entry name being reported.
    std::vector<wchar_t> nameBuffer;
    // Central headers read so far: the next entry's place in the directory.
    std::uint32_t directoryIndex = 0;

    // Signalled by the scan thread once its message queue exists.
    HANDLE queueReady = nullptr;
    // When the walk last looked at its queue, in GetTickCount milliseconds.
    DWORD lastQueueCheck = 0;
};

} // namespace KAV
