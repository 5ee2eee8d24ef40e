// Decodes one entry's data from its local header onward, read through the archive file a fixed
// piece at a time: Stored is copied, Deflate inflated by zlib, traditional encryption undone. The
// CRC-32 and both sizes are checked at the end, and the bytes go to a sink as they come. Before
// any byte is decoded, the local header and the data descriptor are compared with the directory.
#pragma once

#include "extract/EntrySink.h"
#include "zip/ArchiveFile.h"
#include "zip/ZipEntry.h"
#include "zip/ZipRecords.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KAV {

enum class DecodeStatus {
    ok,
    crcMismatch,
    sizeMismatch,
    cutShort,
    damagedData,
    // A method or an encryption that is not decoded here; the entry is not tested.
    unsupported,
    passwordNeeded,
    wrongPassword,
    // The check byte passed (1 time in 256 with a wrong password) and then the data failed.
    wrongPasswordOrDamaged,
    noLocalHeader,
    // The local header or the data descriptor disagrees with the directory's record.
    recordMismatch,
    sinkFailed,
    cancelled,
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::ok;
    // What went wrong, in words, for every status but ok and sinkFailed.
    std::wstring reason;

    bool ok() const { return status == DecodeStatus::ok; }
};

class EntryDecoder {
public:
    // Both the bytes read from the archive and those handed to the sink come in pieces of this
    // length at most, so memory stays bounded whatever the entry's size.
    static constexpr std::size_t pieceLength = 64 * 1024;

    explicit EntryDecoder(ArchiveFile& archive);
    EntryDecoder(const EntryDecoder&) = delete;
    EntryDecoder& operator=(const EntryDecoder&) = delete;
    ~EntryDecoder();

    // Why the entry cannot be decoded here ("LZMA is not supported"); empty when it can.
    static std::wstring unsupportedReason(const ZipEntry& entry);

    // Decodes the entry into `sink`. `password` is needed for an encrypted entry; `cancel`, when
    // given, is looked at before each piece.
    DecodeResult decode(const ZipEntry& entry, EntrySink& sink,
                        const std::string* password = nullptr,
                        const std::atomic<bool>* cancel = nullptr);

private:
    struct Inflater;
    class Reader;

    DecodeResult copyStored(Reader& reader, const ZipEntry& entry, EntrySink& sink,
                            const std::atomic<bool>* cancel);
    DecodeResult inflate(Reader& reader, const ZipEntry& entry, EntrySink& sink,
                         const std::atomic<bool>* cancel);
    DecodeResult checkEnd(const ZipEntry& entry, std::uint64_t produced) const;
    DecodeResult compareLocalHeader(const ZipEntry& entry, const LocalFileHeader& local,
                                    std::uint64_t namePosition);
    DecodeResult compareDataDescriptor(const ZipEntry& entry, std::uint64_t position,
                                       bool zip64Sizes);
    void readSmallEntry(const ZipEntry& entry);
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t size);
    bool readExactly(std::uint64_t offset, void* buffer, std::size_t size) {
        return readAt(offset, buffer, size) == size;
    }

    ArchiveFile& archive;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
    // The local header's name and extra field.
    std::vector<std::uint8_t> localFields;
    // A small entry's records and data, read at once from `heldStart`.
    static constexpr std::size_t smallEntryLength = 64 * 1024;
    static constexpr std::size_t extraFieldRoom = 1024;
    std::vector<std::uint8_t> held;
    std::uint64_t heldStart = 0;
    std::unique_ptr<Inflater> inflater;
    std::uint32_t crc = 0;
};

} // namespace KAV
