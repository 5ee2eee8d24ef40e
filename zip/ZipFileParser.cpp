#include "zip/ZipFileParser.h"

#include "foundation/StandardOutput.h"
#include "foundation/String.h"
#include "foundation/StringConverter.h"
#include "zip/ZipLoadError.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace KAV {

namespace {

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint64_t littleEndian64(const std::uint8_t* bytes) {
    return littleEndian32(bytes) | static_cast<std::uint64_t>(littleEndian32(bytes + 4)) << 32;
}

// Replaces a size whose 32-bit field is all ones by the next 64-bit value at `value`, when one lies
// before `end`, and moves `value` past it.
void readZip64Size(std::uint64_t& size, const std::uint8_t*& value, const std::uint8_t* end) {
    if (size != zip64SizeMarker || static_cast<std::size_t>(end - value) < zip64SizeLength) {
        return;
    }
    size = littleEndian64(value);
    value += zip64SizeLength;
}

// The length of an open file, or -1 when it cannot be told.
long long fileLength(std::FILE* file) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) {
        return -1;
    }
    long long length = _ftelli64(file);
    _fseeki64(file, 0, SEEK_SET);
#else
    if (fseeko(file, 0, SEEK_END) != 0) {
        return -1;
    }
    long long length = ftello(file);
    fseeko(file, 0, SEEK_SET);
#endif
    return length;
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

// "%04d/%02d/%02d %d:%d" from a DOS date and time; nothing is validated.
StringT<wchar_t> dosDateText(std::uint16_t date, std::uint16_t time) {
    char text[128] = {};
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %d:%d", (date >> 9) + 1980, (date >> 5) & 15,
                  date & 31, (time >> 11) & 31, (time >> 5) & 63);
    StringT<wchar_t> wide;
    StringConverter().toWide(text, wide);
    return wide;
}

} // namespace

ZipFileParser::ZipFileParser() : Thread(0, 0) {
    queueReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

ZipFileParser::~ZipFileParser() {
    delete[] data;
    data = nullptr;
    cursor = nullptr;
    dataEnd = nullptr;
    if (queueReady != nullptr) {
        CloseHandle(queueReady);
    }
}

int ZipFileParser::load(const wchar_t* fileName) {
    if (fileName == nullptr) {
        throw static_cast<int>(zipNoFileName);
    }
    if (GetFileAttributesW(fileName) == INVALID_FILE_ATTRIBUTES) {
        throw static_cast<int>(zipFileMissing);
    }
    std::FILE* file = _wfopen(fileName, L"rb");
    if (file == nullptr) {
        throw static_cast<int>(zipOpenError);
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
    cursor = data;
    dataEnd = data + length;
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

std::uint16_t ZipFileParser::readUint16() {
    if (remaining() < 2) {
        return 0;
    }
    auto value = static_cast<std::uint16_t>(cursor[0] | cursor[1] << 8);
    cursor += 2;
    return value;
}

std::uint32_t ZipFileParser::readUint32() {
    if (remaining() < 4) {
        return 0;
    }
    std::uint32_t value = littleEndian32(cursor);
    cursor += 4;
    return value;
}

// Skips a variable-length item only when it lies wholly inside the data; false when it does not.
bool ZipFileParser::skip(std::uint64_t length) {
    if (length > remaining()) {
        return false;
    }
    cursor += static_cast<std::size_t>(length);
    return true;
}

// Distance from the cursor to the next occurrence of the signature; 0 when there is none. The
// search jumps from one occurrence of the signature's first byte to the next, since it may have
// to cross a whole entry's compressed data.
std::size_t ZipFileParser::findSignature(std::uint32_t signature) const {
    const auto firstByte = static_cast<std::uint8_t>(signature);
    for (const std::uint8_t* position = cursor; dataEnd - position >= 4; ++position) {
        std::size_t starts = static_cast<std::size_t>(dataEnd - position) - 3;
        position = static_cast<const std::uint8_t*>(std::memchr(position, firstByte, starts));
        if (position == nullptr) {
            return 0;
        }
        if (littleEndian32(position) == signature) {
            return static_cast<std::size_t>(position - cursor);
        }
    }
    return 0;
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

void ZipFileParser::readLocalFileHeader(LocalFileHeader& header) {
    header = LocalFileHeader{};
    if (remaining() < localFileHeaderLength) {
        return;
    }
    header.versionNeeded = readUint16();
    header.flags = readUint16();
    header.compressionMethod = readUint16();
    header.modifiedTime = readUint16();
    header.modifiedDate = readUint16();
    header.crc32 = readUint32();
    header.compressedSize = readUint32();
    header.uncompressedSize = readUint32();
    header.fileNameLength = readUint16();
    header.extraFieldLength = readUint16();
}

void ZipFileParser::readCentralDirectoryHeader(CentralDirectoryHeader& header) {
    header = CentralDirectoryHeader{};
    if (remaining() < centralDirectoryHeaderLength) {
        return;
    }
    header.versionMadeBy = readUint16();
    header.versionNeeded = readUint16();
    header.flags = readUint16();
    header.compressionMethod = readUint16();
    header.modifiedTime = readUint16();
    header.modifiedDate = readUint16();
    header.crc32 = readUint32();
    header.compressedSize = readUint32();
    header.uncompressedSize = readUint32();
    header.fileNameLength = readUint16();
    header.extraFieldLength = readUint16();
    header.fileCommentLength = readUint16();
    header.diskNumberStart = readUint16();
    header.internalAttributes = readUint16();
    header.externalAttributes = readUint32();
    header.localHeaderOffset = readUint32();
}

void ZipFileParser::readDataDescriptor(DataDescriptor& descriptor) {
    descriptor = DataDescriptor{};
    if (remaining() < dataDescriptorLength) {
        return;
    }
    descriptor.crc32 = readUint32();
    descriptor.compressedSize = readUint32();
    descriptor.uncompressedSize = readUint32();
}

void ZipFileParser::readEndOfCentralDirectory(EndOfCentralDirectory& record) {
    record = EndOfCentralDirectory{};
    if (remaining() < endOfCentralDirectoryLength) {
        return;
    }
    record.diskNumber = readUint16();
    record.centralDirectoryDisk = readUint16();
    record.entriesOnDisk = readUint16();
    record.entriesInTotal = readUint16();
    record.centralDirectorySize = readUint32();
    record.centralDirectoryOffset = readUint32();
    record.commentLength = readUint16();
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
        if (remaining() < signatureLength) {
            return ScanEnd::incomplete;
        }
        scanRecord(readUint32());
    }
    return ScanEnd::complete;
}

// Bytes that are no known signature are stepped over four at a time.
void ZipFileParser::scanRecord(std::uint32_t signature) {
    switch (signature) {
    case localFileHeaderSignature:
        scanLocalFileHeader();
        break;
    case centralDirectoryHeaderSignature:
        scanCentralDirectoryHeader();
        break;
    case dataDescriptorSignature: {
        DataDescriptor descriptor;
        readDataDescriptor(descriptor);
        break;
    }
    case endOfCentralDirectorySignature:
        scanEndOfCentralDirectory();
        break;
    default:
        break;
    }
}

void ZipFileParser::scanLocalFileHeader() {
    LocalFileHeader header;
    readLocalFileHeader(header);
    skip(header.fileNameLength);
    std::uint64_t dataLength = localDataLength(header);
    skip(header.extraFieldLength);
    skip(dataLength);
    // The sizes follow the data, so the next record is found by its signature.
    if (header.flags & dataDescriptorFlag) {
        cursor += findSignature(dataDescriptorSignature);
    }
}

// The compressed size, from the ZIP64 extra field (at the cursor) when the header's own field says
// it is there: Info-ZIP writes such headers for data read from a pipe, and skipping all ones
// instead would leave the walk inside the data, missing every later record.
std::uint64_t ZipFileParser::localDataLength(const LocalFileHeader& header) const {
    return extraFieldSizes(header.extraFieldLength, header.uncompressedSize, header.compressedSize)
        .compressed;
}

// The sizes, each taken from the ZIP64 extra field in the extra field at the cursor when its
// 32-bit field is all ones. That extra field holds, in this order, only the values whose fields
// are all ones, so a size it is too short for keeps its 32-bit value, as does one whose extra
// field is missing or reaches past the data.
EntrySizes ZipFileParser::extraFieldSizes(std::uint16_t extraFieldLength,
                                          std::uint32_t uncompressedSize,
                                          std::uint32_t compressedSize) const {
    EntrySizes sizes{uncompressedSize, compressedSize};
    if (extraFieldLength > remaining()) {
        return sizes;
    }
    const std::uint8_t* field = cursor;
    const std::uint8_t* end = cursor + extraFieldLength;
    while (static_cast<std::size_t>(end - field) >= extraFieldHeaderLength) {
        auto id = static_cast<std::uint16_t>(field[0] | field[1] << 8);
        auto size = static_cast<std::size_t>(field[2] | field[3] << 8);
        field += extraFieldHeaderLength;
        if (size > static_cast<std::size_t>(end - field)) {
            break;
        }
        if (id == zip64ExtraFieldId) {
            const std::uint8_t* valuesEnd = field + size;
            readZip64Size(sizes.uncompressed, field, valuesEnd);
            readZip64Size(sizes.compressed, field, valuesEnd);
            break;
        }
        field += size;
    }
    return sizes;
}

void ZipFileParser::scanCentralDirectoryHeader() {
    CentralDirectoryHeader header;
    readCentralDirectoryHeader(header);
    // A name that runs past the end gives the bytes that remain.
    std::size_t nameLength = std::min<std::size_t>(header.fileNameLength, remaining());
    const char* nameBytes = reinterpret_cast<const char*>(cursor);
    bool isFolder = nameLength > 0 && nameBytes[nameLength - 1] == '/';
    // A stored name ends at its first NUL byte, as it would in a terminated copy.
    auto* end = static_cast<const char*>(std::memchr(nameBytes, 0, nameLength));
    int textLength = static_cast<int>(end != nullptr ? end - nameBytes : nameLength);
    unsigned codePage = (header.flags & utf8NameFlag) ? CP_UTF8 : CP_ACP;
    StringT<wchar_t> name;
    name.attach(StringConverter().toWide(nameBytes, textLength, codePage));
    bool nameSkipped = skip(header.fileNameLength);
    EntrySizes sizes{header.uncompressedSize, header.compressedSize};
    if (nameSkipped) {
        sizes = extraFieldSizes(header.extraFieldLength, header.uncompressedSize,
                                header.compressedSize);
    }
    StringT<wchar_t> date = dosDateText(header.modifiedDate, header.modifiedTime);
    // A text that could not be converted is passed as empty, never as null.
    const wchar_t* nameText = name.getText() != nullptr ? name.getText() : L"";
    const wchar_t* dateText = date.getText() != nullptr ? date.getText() : L"";
    if (isFolder) {
        onFolder(nameText, dateText);
    } else {
        bool encrypted = (header.flags & encryptedFlag) != 0;
        ++entryCount;
        ++(encrypted ? encryptedCount : plainCount);
        onEntry(nameText, encrypted, dateText, sizes.uncompressed, sizes.compressed);
    }
    skip(header.extraFieldLength);
    skip(header.fileCommentLength);
}

void ZipFileParser::scanEndOfCentralDirectory() {
    EndOfCentralDirectory record;
    readEndOfCentralDirectory(record);
    skip(record.commentLength);
    StandardOutput::write("Completed\n");
    running = false;
}

void ZipFileParser::onEntry(const wchar_t* name, bool encrypted, const wchar_t* dateText,
                            std::uint64_t uncompressedSize, std::uint64_t) {
    std::wstring line = name;
    line += encrypted ? L"+ " : L" ";
    line += dateText;
    line += L" ";
    line += std::to_wstring(uncompressedSize);
    line += L"(Bytes)\n";
    StandardOutput::write(line.c_str());
}

void ZipFileParser::onFolder(const wchar_t* name, const wchar_t* dateText) {
    std::wstring line = name;
    line += L" ";
    line += dateText;
    line += L"\n";
    StandardOutput::write(line.c_str());
}

void ZipFileParser::onScanEnd(ScanEnd) {}

} // namespace KAV
