#include "zip/ZipFileParser.h"

#include "foundation/StandardOutput.h"
#include "zip/ByteCursor.h"
#include "zip/DosDateTime.h"
#include "zip/EntryName.h"
#include "zip/ExtraFields.h"
#include "zip/ZipLoadError.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#endif

namespace KAV {

namespace {

// The length of an open file, or -1 when it cannot be told or the file is no regular one (a
// folder, for one). Asked of the file system in one call, rather than by a seek to the end and
// back.
long long fileLength(std::FILE* file) {
#ifdef _WIN32
    LARGE_INTEGER length;
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return GetFileSizeEx(handle, &length) ? length.QuadPart : -1;
#else
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    return status.st_size;
#endif
}

// How often the walk looks at its queue for WM_PARSER_QUIT, in milliseconds.
constexpr DWORD queueCheckInterval = 5;

// The most a 32-bit process can hold in one buffer. Longer files fail on every build alike,
// before any memory is sought for them.
constexpr long long largestFileLength = std::numeric_limits<std::int32_t>::max();

// Reads a whole file into a new[] buffer; null when it is too large, cannot be allocated or read.
std::uint8_t* readWholeFile(std::FILE* file, long long length) {
    if (length > largestFileLength) {
        return nullptr;
    }
    auto size = static_cast<std::size_t>(length);
    auto* buffer = new (std::nothrow) std::uint8_t[size];
    if (buffer != nullptr && std::fread(buffer, 1, size, file) != size) {
        delete[] buffer;
        buffer = nullptr;
    }
    return buffer;
}

// The value at `field`, which moves past it. The record readers check once that the whole record
// lies in the data, and then read its fields in order.
template <typename Value> Value nextField(const std::uint8_t*& field) {
    auto value = littleEndian<Value>(field);
    field += sizeof value;
    return value;
}

void readLocalFileHeader(ByteCursor& bytes, LocalFileHeader& header) {
    header = LocalFileHeader{};
    const std::uint8_t* field = bytes.here();
    if (!bytes.skip(localFileHeaderLength)) {
        return;
    }
    header.versionNeeded = nextField<std::uint16_t>(field);
    header.flags = nextField<std::uint16_t>(field);
    header.compressionMethod = nextField<std::uint16_t>(field);
    header.modifiedTime = nextField<std::uint16_t>(field);
    header.modifiedDate = nextField<std::uint16_t>(field);
    header.crc32 = nextField<std::uint32_t>(field);
    header.compressedSize = nextField<std::uint32_t>(field);
    header.uncompressedSize = nextField<std::uint32_t>(field);
    header.fileNameLength = nextField<std::uint16_t>(field);
    header.extraFieldLength = nextField<std::uint16_t>(field);
}

void readCentralDirectoryHeader(ByteCursor& bytes, CentralDirectoryHeader& header) {
    header = CentralDirectoryHeader{};
    const std::uint8_t* field = bytes.here();
    if (!bytes.skip(centralDirectoryHeaderLength)) {
        return;
    }
    header.versionMadeBy = nextField<std::uint16_t>(field);
    header.versionNeeded = nextField<std::uint16_t>(field);
    header.flags = nextField<std::uint16_t>(field);
    header.compressionMethod = nextField<std::uint16_t>(field);
    header.modifiedTime = nextField<std::uint16_t>(field);
    header.modifiedDate = nextField<std::uint16_t>(field);
    header.crc32 = nextField<std::uint32_t>(field);
    header.compressedSize = nextField<std::uint32_t>(field);
    header.uncompressedSize = nextField<std::uint32_t>(field);
    header.fileNameLength = nextField<std::uint16_t>(field);
    header.extraFieldLength = nextField<std::uint16_t>(field);
    header.fileCommentLength = nextField<std::uint16_t>(field);
    header.diskNumberStart = nextField<std::uint16_t>(field);
    header.internalAttributes = nextField<std::uint16_t>(field);
    header.externalAttributes = nextField<std::uint32_t>(field);
    header.localHeaderOffset = nextField<std::uint32_t>(field);
}

void readDataDescriptor(ByteCursor& bytes, DataDescriptor& descriptor) {
    descriptor = DataDescriptor{};
    const std::uint8_t* field = bytes.here();
    if (!bytes.skip(dataDescriptorLength)) {
        return;
    }
    descriptor.crc32 = nextField<std::uint32_t>(field);
    descriptor.compressedSize = nextField<std::uint32_t>(field);
    descriptor.uncompressedSize = nextField<std::uint32_t>(field);
}

void readEndOfCentralDirectory(ByteCursor& bytes, EndOfCentralDirectory& record) {
    record = EndOfCentralDirectory{};
    const std::uint8_t* field = bytes.here();
    if (!bytes.skip(endOfCentralDirectoryLength)) {
        return;
    }
    record.diskNumber = nextField<std::uint16_t>(field);
    record.centralDirectoryDisk = nextField<std::uint16_t>(field);
    record.entriesOnDisk = nextField<std::uint16_t>(field);
    record.entriesInTotal = nextField<std::uint16_t>(field);
    record.centralDirectorySize = nextField<std::uint32_t>(field);
    record.centralDirectoryOffset = nextField<std::uint32_t>(field);
    record.commentLength = nextField<std::uint16_t>(field);
}

// Steps over a local header, its name, extra field and data. The compressed size comes from the
// ZIP64 extra field when the header's own field says it is there: Info-ZIP writes such headers
// for data read from a pipe, and skipping all ones instead would leave the walk inside the data,
// missing every later record.
void skipLocalFile(ByteCursor& bytes) {
    LocalFileHeader header;
    readLocalFileHeader(bytes, header);
    bytes.skip(header.fileNameLength);
    ZipEntry sizes;
    sizes.uncompressedSize = header.uncompressedSize;
    sizes.compressedSize = header.compressedSize;
    if (header.extraFieldLength <= bytes.remaining()) {
        readExtraFields(bytes.here(), header.extraFieldLength, sizes);
    }
    std::uint64_t dataLength = sizes.compressedSize;
    bytes.skip(header.extraFieldLength);
    bytes.skip(dataLength);
    // The sizes follow the data, so the next record is found by its signature.
    if (header.flags & dataDescriptorFlag) {
        bytes.skip(bytes.find(dataDescriptorSignature));
    }
}

// An entry as its central header gives it, its stored name and extra field still in the loaded
// data.
struct CentralEntry {
    CentralDirectoryHeader header;
    const char* name;
    // The stored bytes that lie in the data.
    std::size_t nameLength;
    bool folder;
    const std::uint8_t* extraField;
    std::size_t extraFieldLength;
};

// Reads a central header and moves past its name, extra field and comment, each only when it lies
// wholly inside the data. A name that runs past the end gives the bytes that remain.
CentralEntry readCentralEntry(ByteCursor& bytes) {
    CentralEntry entry{};
    const CentralDirectoryHeader& header = entry.header;
    readCentralDirectoryHeader(bytes, entry.header);
    entry.nameLength = std::min<std::size_t>(header.fileNameLength, bytes.remaining());
    entry.name = reinterpret_cast<const char*>(bytes.here());
    entry.folder = entry.nameLength > 0 && entry.name[entry.nameLength - 1] == '/';
    if (bytes.skip(header.fileNameLength) && header.extraFieldLength <= bytes.remaining()) {
        entry.extraField = bytes.here();
        entry.extraFieldLength = header.extraFieldLength;
    }
    bytes.skip(header.extraFieldLength);
    bytes.skip(header.fileCommentLength);
    return entry;
}

bool isRecordSignature(std::uint32_t word) {
    switch (word) {
    case localFileHeaderSignature:
    case centralDirectoryHeaderSignature:
    case dataDescriptorSignature:
    case endOfCentralDirectorySignature:
        return true;
    default:
        return false;
    }
}

// Bytes that are no known signature are stepped over four at a time: past the words that follow
// an unknown one, up to the next signature or the end of the data, but at most
// `unknownWordsPerStep` of them, so that the walk still looks at its queue in between. Every
// signature begins with the same byte, so the search jumps from one such byte to the next and
// reads only the words that begin with it; one that lies between two words is passed over.
void skipUnknownWords(ByteCursor& bytes) {
    std::size_t words =
        std::min(bytes.remaining() / signatureLength, ZipFileParser::unknownWordsPerStep);
    const std::uint8_t* start = bytes.here();
    std::size_t length = words * signatureLength;
    std::size_t offset = 0;
    while (offset < length) {
        const void* found = std::memchr(start + offset, signatureFirstByte, length - offset);
        if (found == nullptr) {
            offset = length;
            break;
        }
        std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - start);
        offset = (at / signatureLength + 1) * signatureLength;
        if (at % signatureLength == 0 && isRecordSignature(littleEndian32(start + at))) {
            offset = at;
            break;
        }
    }
    bytes.skip(offset);
}

} // namespace

ZipFileParser::ZipFileParser() : Thread(0, 0) {
    queueReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

ZipFileParser::~ZipFileParser() {
    delete[] data;
    data = nullptr;
    bytes = ByteCursor();
    if (queueReady != nullptr) {
        CloseHandle(queueReady);
    }
}

int ZipFileParser::load(const wchar_t* fileName) {
    if (fileName == nullptr) {
        throw static_cast<int>(zipNoFileName);
    }
    std::FILE* file = _wfopen(fileName, L"rb");
    // Only an open that fails asks whether the file is there, which tells a missing file from one
    // that cannot be read: an archive that opens costs one look-up of its path, not two.
    if (file == nullptr) {
        bool missing = GetFileAttributesW(fileName) == INVALID_FILE_ATTRIBUTES;
        throw static_cast<int>(missing ? zipFileMissing : zipOpenError);
    }
    // One read fills the buffer, so the stream needs no buffer of its own.
    std::setvbuf(file, nullptr, _IONBF, 0);
    long long length = fileLength(file);
    if (length >= 0 && length < static_cast<long long>(signatureLength)) {
        std::fclose(file);
        throw static_cast<int>(zipFileTooShort);
    }
    // A file that cannot be sized, allocated or read whole counts as one that cannot be opened.
    std::uint8_t* buffer = length < 0 ? nullptr : readWholeFile(file, length);
    std::fclose(file);
    if (buffer == nullptr) {
        throw static_cast<int>(zipOpenError);
    }
    delete[] data;
    data = buffer;
    bytes = ByteCursor(data, static_cast<std::size_t>(length));
    if (littleEndian32(data) != localFileHeaderSignature) {
        throw static_cast<int>(zipNoSignature);
    }
    return 0;
}

DWORD ZipFileParser::start() {
    HANDLE ready = queueReady;
    DWORD previous = Thread::start();
    if (previous != 0xFFFFFFFF && ready != nullptr) {
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }
    return previous;
}

// Drains the queue when the last look is a few milliseconds old; true when WM_PARSER_QUIT was among
// the messages. A look costs a server round trip under Wine, too much for every record.
bool ZipFileParser::quitRequested() {
    DWORD now = GetTickCount();
    if (now - lastQueueCheck < queueCheckInterval) {
        return false;
    }
    lastQueueCheck = now;
    return !pumpMessages();
}

// Drains the thread's queue; false when WM_PARSER_QUIT was among the messages.
bool ZipFileParser::pumpMessages() {
    bool keepGoing = true;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        Sleep(10);
        if (message.message == WM_PARSER_QUIT) {
            keepGoing = false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return keepGoing;
}

void ZipFileParser::run() {
    // The first look at the queue creates it; from then on a posted quit is kept.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    if (HANDLE ready = std::exchange(queueReady, nullptr)) {
        SetEvent(ready);
    }
    walk();
    delete this;
}

ZipFileParser::ScanEnd ZipFileParser::walk() {
    entryCount = 0;
    encryptedCount = 0;
    plainCount = 0;
    directoryIndex = 0;
    facts = ArchiveFacts{};
    running = true;
    // The first step looks at the queue at once.
    lastQueueCheck = GetTickCount() - queueCheckInterval;
    ScanEnd how = walkRecords();
    onScanEnd(how);
    return how;
}

ZipFileParser::ScanEnd ZipFileParser::walkRecords() {
    while (running) {
        if (quitRequested()) {
            return ScanEnd::stopped;
        }
        if (bytes.remaining() < signatureLength) {
            return ScanEnd::incomplete;
        }
        scanRecord(bytes.readUint32());
    }
    return ScanEnd::complete;
}

void ZipFileParser::scanRecord(std::uint32_t signature) {
    switch (signature) {
    case localFileHeaderSignature:
        skipLocalFile(bytes);
        break;
    case centralDirectoryHeaderSignature:
        scanCentralDirectoryHeader();
        break;
    case dataDescriptorSignature: {
        DataDescriptor descriptor;
        readDataDescriptor(bytes, descriptor);
        break;
    }
    case endOfCentralDirectorySignature:
        scanEndOfCentralDirectory();
        break;
    default:
        skipUnknownWords(bytes);
        break;
    }
}

void ZipFileParser::scanCentralDirectoryHeader() {
    CentralEntry central = readCentralEntry(bytes);
    const CentralDirectoryHeader& header = central.header;
    ZipEntry entry;
    entry.nameBytes = central.name;
    entry.nameLength = central.nameLength;
    entry.name = decodeEntryName(central.name, central.nameLength, header.flags, central.extraField,
                                 central.extraFieldLength, nameBuffer, &entry.unicodePathUsed);
    entry.versionMadeBy = header.versionMadeBy;
    entry.flags = header.flags;
    entry.method = header.compressionMethod;
    entry.dosTime = header.modifiedTime;
    entry.dosDate = header.modifiedDate;
    entry.crc32 = header.crc32;
    entry.uncompressedSize = header.uncompressedSize;
    entry.compressedSize = header.compressedSize;
    entry.localHeaderOffset = header.localHeaderOffset;
    entry.externalAttributes = header.externalAttributes;
    entry.directoryIndex = directoryIndex++;
    entry.folder = central.folder;
    readExtraFields(central.extraField, central.extraFieldLength, entry);
    reportEntry(entry);
}

void ZipFileParser::reportEntry(const ZipEntry& entry) {
    if (entry.folder) {
        onFolder(entry);
        return;
    }
    ++entryCount;
    ++(entry.encrypted() ? encryptedCount : plainCount);
    onEntry(entry);
}

void ZipFileParser::scanEndOfCentralDirectory() {
    EndOfCentralDirectory record;
    readEndOfCentralDirectory(bytes, record);
    bytes.skip(record.commentLength);
    running = false;
}

void ZipFileParser::onEntry(const ZipEntry& entry) {
    wchar_t dateText[dosDateTextSize];
    writeDosDateText(dateText, entry.dosDate, entry.dosTime);
    std::wstring line = entry.name;
    line += entry.encrypted() ? L"+ " : L" ";
    line += dateText;
    line += L" ";
    line += std::to_wstring(entry.uncompressedSize);
    line += L"(Bytes)\n";
    StandardOutput::write(line.c_str());
}

void ZipFileParser::onFolder(const ZipEntry& entry) {
    wchar_t dateText[dosDateTextSize];
    writeDosDateText(dateText, entry.dosDate, entry.dosTime);
    std::wstring line = entry.name;
    line += L" ";
    line += dateText;
    line += L"\n";
    StandardOutput::write(line.c_str());
}

void ZipFileParser::onScanEnd(ScanEnd how) {
    if (how == ScanEnd::complete) {
        StandardOutput::write("Completed\n");
    }
}

} // namespace KAV
