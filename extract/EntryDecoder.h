// Decodes one entry's data from its local header onward, in stages: the packed bytes read through
// the archive file a fixed piece at a time (EntrySource), the cipher (none, traditional or WinZip's
// AES), the compression method from the table of methods, the CRC-32 and both sizes (EntryCheck)
// with the AES authentication code, and the sink the bytes go to as they come. Before any byte is
// decoded, the local header and the data descriptor are compared with the directory.
#pragma once

#include "extract/DecodeResult.h"
#include "extract/DictionaryBudget.h"
#include "extract/DictionaryLimit.h"
#include "extract/EntrySink.h"
#include "extract/MethodDecoder.h"
#include "extract/WorkerBudget.h"
#include "zip/ArchiveFile.h"
#include "zip/ZipEntry.h"
#include "zip/ZipRecords.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KAV {

class EntryCheck;
class EntryCipher;
class EntrySource;

// What a worker holds beside an entry held whole: its pieces, a small entry read at once, the
// methods' states (BZip2's, the largest, up to 3.6 MB) and the buffers of its writing thread
// (WriteBehind, 256 KiB).
constexpr std::uint64_t workerReserve = 4 * megabyte;

// An entry whose packed and unpacked bytes together fit in this many is decoded whole where its
// method can (Deflate, by libdeflate): what is left of a worker's share of the memory.
constexpr std::size_t wholeEntryLimitFor(unsigned workers) {
    return static_cast<std::size_t>(workerBudget(workers) - workerReserve);
}

class EntryDecoder {
public:
    // Both the bytes read from the archive and those handed to the sink come in pieces of this
    // length at most, so memory stays bounded whatever the entry's size.
    static constexpr std::size_t pieceLength = 64 * 1024;
    // With as many workers as a run takes at most.
    static constexpr std::size_t defaultWholeEntryLimit = wholeEntryLimitFor(maximumWorkers);

    // A dictionary larger than `dictionaryLimit` bytes has its entry refused; this decoder's
    // entries, one at a time, are the only ones to hold one.
    explicit EntryDecoder(ArchiveFile& archive,
                          std::uint64_t dictionaryLimit = defaultDictionaryLimit,
                          std::size_t wholeEntryLimit = defaultWholeEntryLimit);
    // Dictionaries are reserved from `dictionaries`, which the decoders of other threads share.
    EntryDecoder(ArchiveFile& archive, DictionaryBudget& dictionaries, std::size_t wholeEntryLimit);
    EntryDecoder(const EntryDecoder&) = delete;
    EntryDecoder& operator=(const EntryDecoder&) = delete;
    ~EntryDecoder();

    // Why the entry cannot be decoded here ("PPMd is not supported"); empty when it can.
    static std::wstring unsupportedReason(const ZipEntry& entry);

    // Decodes the entry into `sink`. `password` is needed for an encrypted entry; `cancel`, when
    // given, is looked at before each piece.
    DecodeResult decode(const ZipEntry& entry, EntrySink& sink,
                        const std::string* password = nullptr,
                        const std::atomic<bool>* cancel = nullptr);

private:
    DecodeResult decodeData(const ZipEntry& entry, EntrySource& source, EntrySink& sink,
                            const std::atomic<bool>* cancel, EntryCipher* cipher);
    DecodeResult pump(EntrySource& source, MethodDecoder& method, EntryCheck& check,
                      EntrySink& sink, const std::atomic<bool>* cancel);
    MethodDecoder& decoderFor(std::uint16_t method);
    DecodeResult compareLocalHeader(const ZipEntry& entry, const LocalFileHeader& local,
                                    std::uint64_t namePosition);
    DecodeResult compareDataDescriptor(const ZipEntry& entry, std::uint64_t position,
                                       bool zip64Sizes);
    void readSmallEntry(const ZipEntry& entry);
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t size);
    bool readExactly(std::uint64_t offset, void* buffer, std::size_t size) {
        return readAt(offset, buffer, size) == size;
    }
    // The source reads the entry's data through the bytes held.
    friend class EntrySource;

    ArchiveFile& archive;
    DictionaryBudget ownDictionaries;
    DictionaryBudget& dictionaries;
    std::size_t wholeEntryLimit;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
    // The local header's name and extra field.
    std::vector<std::uint8_t> localFields;
    // A small entry's records and data, read at once from `heldStart`.
    static constexpr std::size_t smallEntryLength = 64 * 1024;
    static constexpr std::size_t extraFieldRoom = 1024;
    std::vector<std::uint8_t> held;
    std::uint64_t heldStart = 0;
    // Each method's decoder, made when an entry first needs it and kept for the next.
    std::map<std::uint16_t, std::unique_ptr<MethodDecoder>> decoders;
};

} // namespace KAV
