// Lists one ZIP archive on a thread of its own. `load` opens the file and finds its central
// directory; the walk, through a ZipReader, reports each entry through `onEntry` or `onFolder`,
// and looks at the thread's queue between records for WM_PARSER_QUIT. The object lives on the
// heap and deletes itself when the scan ends.
#pragma once

#include "foundation/Thread.h"
#include "zip/ArchiveFacts.h"
#include "zip/ZipEntry.h"
#include "zip/ZipReader.h"

namespace KAV {

// Posted to a scan thread to stop its scan.
constexpr UINT WM_PARSER_QUIT = 3032;

class ZipFileParser : public Thread, private ZipReader::Visitor {
public:
    // How a walk ended: complete, incomplete, or stopped by a WM_PARSER_QUIT.
    using ScanEnd = ZipReader::ScanEnd;

    ZipFileParser();
    ~ZipFileParser() override;

    // Opens the file and finds its central directory; 0 on success, otherwise throws a
    // ZipLoadError code.
    int load(const wchar_t* fileName);
    // What the user is told when `load` threw: the code's word, or a split set's missing part.
    const std::wstring& loadFailure() const { return reader.loadFailure(); }
    // The files the loaded archive is read from: its path, or a split set's parts.
    const std::vector<std::wstring>& partPaths() const { return reader.partPaths(); }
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
    const ArchiveFacts& getArchiveFacts() const { return reader.getArchiveFacts(); }

protected:
    int entryCount = 0;
    int encryptedCount = 0;
    int plainCount = 0;

private:
    // Counts a file and calls its hook, or the folder hook.
    void visitEntry(const ZipEntry& entry) override;
    // Drains the queue when the last look is a few milliseconds old; true once WM_PARSER_QUIT was
    // among the messages.
    bool stopRequested() override;
    bool pumpMessages();

    ZipReader reader;
    bool stopped = false;

    // Signalled by the scan thread once its message queue exists.
    HANDLE queueReady = nullptr;
    // When the walk last looked at its queue, in GetTickCount milliseconds.
    DWORD lastQueueCheck = 0;
};

} // namespace KAV
