// Lists one ZIP archive. `load` opens the file and finds its central directory from the end;
// the walk, on a thread of its own, reads only that directory, through a buffer of fixed size,
// and reports each entry through `onEntry` or `onFolder`. An archive without a usable end record
// or directory (a cut download, a damaged tail) is walked forward from its first byte instead,
// and reports the entries whose local headers are there. The object lives on the heap and
// deletes itself when the scan ends.
#pragma once

#include "foundation/Thread.h"
#include "zip/ArchiveFacts.h"
#include "zip/ArchiveFile.h"
#include "zip/ArchiveWindow.h"
#include "zip/CentralDirectoryLocator.h"
#include "zip/ZipEntry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KAV {

// Posted to a scan thread to stop its scan.
constexpr UINT WM_PARSER_QUIT = 3032;

class ZipFileParser : public Thread {
public:
    // How a walk ended: the whole directory read and agreeing with its end record; short of that
    // (the directory breaks off, or the archive was walked forward because its end is missing or
    // damaged); or by a WM_PARSER_QUIT.
    enum class ScanEnd { complete, incomplete, stopped };

    // The most bytes a search for the next record passes before the walk looks at its queue.
    static constexpr std::size_t searchBytesPerStep = 64 * 1024;

    ZipFileParser();
    ~ZipFileParser() override;

    // Opens the file and finds its central directory; 0 on success, otherwise throws a
    // ZipLoadError code.
    int load(const wchar_t* fileName);
    // Walks the loaded archive on the calling thread, reporting each entry and then the outcome;
    // the object stays. `run` is this walk on the scan thread, followed by the object's deletion.
    ScanEnd walk();
    void run() override;
    // Resumes the scan and returns once the scan thread can receive WM_PARSER_QUIT.
    DWORD start() override;

    // One call per file and per folder, in directory order. The entry's name bytes and text live
    // only for the call. The base hooks print the entry's line.
    virtual void onEntry(const ZipEntry& entry);
    virtual void onFolder(const ZipEntry& entry);
    // Called once the whole central directory has been read; the base prints the listing's last
    // line.
    virtual void onDirectoryEnd();
    // Called once the walk has ended, before the object deletes itself; the base does nothing.
    virtual void onScanEnd(ScanEnd how);

    // The archive's prefix, end records and comment, as far as the scan has read them; whole
    // once the scan has ended (in `onScanEnd` and after `walk`).
    const ArchiveFacts& getArchiveFacts() const { return facts; }

protected:
    int entryCount = 0;
    int encryptedCount = 0;
    int plainCount = 0;
    ArchiveFacts facts;

private:
    bool pumpMessages();
    bool quitRequested();

    ScanEnd walkCentralDirectory();
    // Reads the central header at `position`; false when there is none, or it is cut short.
    bool scanCentralHeader(std::uint64_t& position);

    ScanEnd walkLocalHeaders();
    // Reports the entry whose local header is at `position` and moves past its data; false when
    // the file ends first.
    bool scanLocalEntry(std::uint64_t& position);
    // Moves past the data of an entry whose sizes follow it, taking them from its data
    // descriptor; false when the file ends first or the walk is stopped.
    bool readDeferredSizes(std::uint64_t& position, ZipEntry& entry);
    // Reads a data descriptor's fields at `at` into the entry when they give `dataLength` as the
    // compressed size.
    bool readDescriptor(std::uint64_t at, std::uint64_t dataLength, bool zip64Sizes,
                        ZipEntry& entry);
    // Reads the descriptor whose fields follow its signature at `fields`, and moves `position`
    // past it; false when neither width gives `dataLength`.
    bool readSignedDescriptor(std::uint64_t fields, std::uint64_t dataLength,
                              std::uint64_t& position, ZipEntry& entry);
    // Moves `at` to the next record signature at or after it, which `signature` gets; false when
    // there is none, or the walk is stopped.
    bool findSignature(std::uint64_t& at, std::uint32_t& signature);
    // Moves to the next record signature after `position`; false when there is none.
    bool findNextRecord(std::uint64_t& position);
    // Moves past a record that is not an entry, by its own length; false when it is cut short.
    bool skipRecord(std::uint32_t signature, std::uint64_t& position);

    // Counts a file and calls its hook, or the folder hook.
    void reportEntry(const ZipEntry& entry);

    ArchiveFile file;
    ArchiveWindow window{file};
    CentralDirectoryPlace directory;
    // The wide text of the entry name being reported.
    std::vector<wchar_t> nameBuffer;
    // The name and extra field of a local header, kept while the walk reads on to its data
    // descriptor.
    std::vector<std::uint8_t> localHeaderCopy;
    // Entries read so far: the next entry's place.
    std::uint32_t directoryIndex = 0;
    bool stopped = false;

    // Signalled by the scan thread once its message queue exists.
    HANDLE queueReady = nullptr;
    // When the walk last looked at its queue, in GetTickCount milliseconds.
    DWORD lastQueueCheck = 0;
};

} // namespace KAV
