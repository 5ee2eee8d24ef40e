// Reads one ZIP archive's entries on the calling thread. `open` opens the file and finds its
// central directory from the end; `walk` reads only that directory, through a buffer of fixed
// size, and hands each entry to a visitor. An archive without a usable end record or directory (a
// cut download, a damaged tail) is walked forward from its first byte instead, and gives the
// entries whose local headers are there. It prints nothing and throws nothing: `open` answers a
// load code, `walk` how it ended. One reader can open and walk any number of archives in turn.
#pragma once

#include "zip/ArchiveFacts.h"
#include "zip/ArchiveFile.h"
#include "zip/ArchiveWindow.h"
#include "zip/CentralDirectoryLocator.h"
#include "zip/ZipEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KAV {

class ZipReader {
public:
    // How a walk ended: the whole directory read and agreeing with its end record; short of that
    // (the directory breaks off, or the archive was walked forward because its end is missing or
    // damaged); or stopped at the visitor's request.
    enum class ScanEnd { complete, incomplete, stopped };

    // Receives a walk's entries, files and folders alike, in directory order. The entry's name
    // bytes and text live only for the call.
    class Visitor {
    public:
        virtual ~Visitor() = default;
        virtual void visitEntry(const ZipEntry& entry) = 0;
        // Asked before each record and after each stretch of a long search; true stops the walk.
        virtual bool stopRequested() { return false; }
    };

    // The most bytes a search for the next record passes before the visitor is asked again.
    static constexpr std::size_t searchBytesPerStep = 64 * 1024;

    ZipReader() = default;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the file and finds its central directory: 0, or the ZipLoadError code that says why
    // the archive cannot be read. An archive opened before is closed first.
    int open(const wchar_t* fileName);
    // What the user is told when `open` failed: the code's word, or a split set's missing part
    // by name ("part NAME.z03 is missing").
    const std::wstring& loadFailure() const { return loadFailureText; }
    // Walks the archive opened last, handing each entry to `visitor`.
    ScanEnd walk(Visitor& visitor);
    // The files the archive opened last is read from: its path, or a split set's parts from the
    // first to the last.
    const std::vector<std::wstring>& partPaths() const { return file.partPaths(); }

    // The archive's prefix, end records and comment, as far as the walk has read them; whole once
    // it has ended.
    const ArchiveFacts& getArchiveFacts() const { return facts; }

private:
    bool stopRequested();

    ScanEnd walkCentralDirectory();
    // Reads the central header at `position`; false when there is none, or it is cut short.
    bool scanCentralHeader(std::uint64_t& position);
    // Turns the entry's recorded local-header offset into one in the file: shifted by the
    // prefix, or in a split set from the start of its disk.
    void placeLocalHeader(ZipEntry& entry) const;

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

    ArchiveFile file;
    ArchiveWindow window{file};
    CentralDirectoryPlace directory;
    ArchiveFacts facts;
    std::wstring loadFailureText;
    // The visitor of the walk under way.
    Visitor* visitor = nullptr;
    // The wide text of the entry name being reported.
    std::vector<wchar_t> nameBuffer;
    // The name and extra field of a local header, kept while the walk reads on to its data
    // descriptor.
    std::vector<std::uint8_t> localHeaderCopy;
    // Entries read so far: the next entry's place.
    std::uint32_t directoryIndex = 0;
    bool stopped = false;
};

} // namespace KAV
