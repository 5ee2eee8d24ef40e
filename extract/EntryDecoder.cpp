#include "extract/EntryDecoder.h"

#include "extract/TraditionalCipher.h"
#include "zip/ByteCursor.h"
#include "zip/ZipRecords.h"

#include <algorithm>
#include <optional>
#include <zlib.h>

namespace KAV {

namespace {

// Flag bit 6: the strong encryption of PKWARE's own tools.
constexpr std::uint16_t strongEncryptionFlag = 0x0040;

// Deflate data in a ZIP entry has no zlib header: a raw stream with the largest window.
constexpr int rawDeflateWindowBits = -15;

struct MethodName {
    std::uint16_t method;
    const wchar_t* name;
};

constexpr MethodName methodNames[] = {
    {1, L"Shrink"},     {2, L"Reduce"},  {3, L"Reduce"},     {4, L"Reduce"},
    {5, L"Reduce"},     {6, L"Implode"}, {9, L"Deflate64"},  {10, L"PKWARE DCL Implode"},
    {12, L"BZip2"},     {14, L"LZMA"},   {18, L"IBM TERSE"}, {19, L"IBM LZ77"},
    {93, L"Zstandard"}, {94, L"MP3"},    {95, L"XZ"},        {96, L"JPEG"},
    {97, L"WavPack"},   {98, L"PPMd"},
};

std::wstring methodName(std::uint16_t method) {
    for (const auto& known : methodNames) {
        if (known.method == method) {
            return known.name;
        }
    }
    return L"compression method " + std::to_wstring(method);
}

DecodeResult failure(DecodeStatus status, std::wstring reason) {
    return DecodeResult{status, std::move(reason)};
}

} // namespace

// zlib's inflate state, made once and reset for each entry.
struct EntryDecoder::Inflater {
    z_stream stream{};
    bool ready = false;

    ~Inflater() {
        if (ready) {
            inflateEnd(&stream);
        }
    }
    // Also forgets any input an earlier entry left when it failed.
    bool reset() {
        stream.next_in = nullptr;
        stream.avail_in = 0;
        if (ready) {
            return inflateReset(&stream) == Z_OK;
        }
        ready = inflateInit2(&stream, rawDeflateWindowBits) == Z_OK;
        return ready;
    }
};

// The entry's packed bytes in pieces, from the end of its local header for its packed size,
// decrypted when a cipher is set.
class EntryDecoder::Reader {
public:
    Reader(ArchiveFile& archive, std::uint64_t position, std::uint64_t length,
           std::vector<std::uint8_t>& buffer)
        : archive(archive), position(position), remaining(length), buffer(buffer) {}

    std::uint64_t left() const { return remaining; }
    // The next piece, or false when the file ends first.
    bool next(const std::uint8_t*& bytes, std::size_t& length) {
        length = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
        if (!archive.readExactly(position, buffer.data(), length)) {
            return false;
        }
        if (cipher) {
            cipher->decrypt(buffer.data(), length);
        }
        position += length;
        remaining -= length;
        bytes = buffer.data();
        return true;
    }
    // Reads and decrypts the encryption header; false when the entry or the file is too short.
    bool readHeader(TraditionalCipher header,
                    std::uint8_t (&plain)[TraditionalCipher::headerLength]) {
        if (remaining < sizeof plain || !archive.readExactly(position, plain, sizeof plain)) {
            return false;
        }
        header.decrypt(plain, sizeof plain);
        cipher = header;
        position += sizeof plain;
        remaining -= sizeof plain;
        return true;
    }

private:
    ArchiveFile& archive;
    std::uint64_t position;
    std::uint64_t remaining;
    std::vector<std::uint8_t>& buffer;
    std::optional<TraditionalCipher> cipher;
};

EntryDecoder::EntryDecoder(ArchiveFile& archive)
    : archive(archive), input(pieceLength), output(pieceLength), inflater(new Inflater) {}

EntryDecoder::~EntryDecoder() = default;

std::wstring EntryDecoder::unsupportedReason(const ZipEntry& entry) {
    if (entry.method == aesMethod || entry.aesStrength != AesStrength::none) {
        return L"AES encryption is not supported";
    }
    if (entry.encrypted() && (entry.flags & strongEncryptionFlag) != 0) {
        return L"strong encryption is not supported";
    }
    if (entry.method != storedMethod && entry.method != deflateMethod) {
        return methodName(entry.method) + L" is not supported";
    }
    return L"";
}

DecodeResult EntryDecoder::decode(const ZipEntry& entry, EntrySink& sink,
                                  const std::string* password, const std::atomic<bool>* cancel) {
    std::wstring unsupported = unsupportedReason(entry);
    if (!unsupported.empty()) {
        return failure(DecodeStatus::unsupported, unsupported);
    }
    if (entry.encrypted() && password == nullptr) {
        return failure(DecodeStatus::passwordNeeded, L"password needed");
    }
    // Without the sizes that a cut-off data descriptor held, the data's end cannot be told.
    if (!entry.sizesKnown) {
        return failure(DecodeStatus::cutShort, L"data cut short");
    }
    std::uint8_t record[localHeaderRecordLength];
    if (!archive.readExactly(entry.localHeaderOffset, record, sizeof record)) {
        return failure(DecodeStatus::cutShort, L"data cut short");
    }
    if (littleEndian32(record) != localFileHeaderSignature) {
        return failure(DecodeStatus::noLocalHeader, L"no local header where the directory says");
    }
    const LocalFileHeader local =
        readLocalFileHeader(ByteCursor(record + signatureLength, localFileHeaderLength));
    std::uint64_t dataStart = entry.localHeaderOffset + localHeaderRecordLength +
                              local.fileNameLength + local.extraFieldLength;
    Reader reader(archive, dataStart, entry.compressedSize, input);
    if (entry.encrypted()) {
        std::uint8_t plain[TraditionalCipher::headerLength];
        if (!reader.readHeader(TraditionalCipher(password->data(), password->size()), plain)) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
        // The header's last byte repeats the CRC's high byte, or the time's when the CRC follows
        // the data in a descriptor and was not known when the header was written.
        std::uint8_t check = (local.flags & dataDescriptorFlag) != 0
                                 ? static_cast<std::uint8_t>(local.modifiedTime >> 8)
                                 : static_cast<std::uint8_t>(entry.crc32 >> 24);
        if (plain[TraditionalCipher::headerLength - 1] != check) {
            return failure(DecodeStatus::wrongPassword, L"wrong password");
        }
    }
    crc = 0;
    DecodeResult result = entry.method == storedMethod ? copyStored(reader, entry, sink, cancel)
                                                       : inflate(reader, entry, sink, cancel);
    bool dataFailed = result.status == DecodeStatus::crcMismatch ||
                      result.status == DecodeStatus::sizeMismatch ||
                      result.status == DecodeStatus::damagedData;
    if (entry.encrypted() && dataFailed) {
        return failure(DecodeStatus::wrongPasswordOrDamaged, L"wrong password or damaged data");
    }
    return result;
}

DecodeResult EntryDecoder::copyStored(Reader& reader, const ZipEntry& entry, EntrySink& sink,
                                      const std::atomic<bool>* cancel) {
    if (reader.left() != entry.uncompressedSize) {
        return failure(DecodeStatus::sizeMismatch, L"size mismatch");
    }
    std::uint64_t produced = 0;
    while (reader.left() > 0) {
        if (cancel != nullptr && cancel->load()) {
            return failure(DecodeStatus::cancelled, L"cancelled");
        }
        const std::uint8_t* bytes = nullptr;
        std::size_t length = 0;
        if (!reader.next(bytes, length)) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
        crc = static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(length)));
        produced += length;
        if (!sink.write(bytes, length)) {
            return failure(DecodeStatus::sinkFailed, L"");
        }
    }
    return checkEnd(entry, produced);
}

DecodeResult EntryDecoder::inflate(Reader& reader, const ZipEntry& entry, EntrySink& sink,
                                   const std::atomic<bool>* cancel) {
    if (!inflater->reset()) {
        return failure(DecodeStatus::damagedData, L"out of memory");
    }
    z_stream& stream = inflater->stream;
    std::uint64_t produced = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (cancel != nullptr && cancel->load()) {
            return failure(DecodeStatus::cancelled, L"cancelled");
        }
        // Once the input is used up, zlib may still hold output of its last piece, so it is
        // called again without input until the stream ends or it can make no progress.
        if (stream.avail_in == 0 && reader.left() > 0) {
            const std::uint8_t* bytes = nullptr;
            std::size_t length = 0;
            if (!reader.next(bytes, length)) {
                return failure(DecodeStatus::cutShort, L"data cut short");
            }
            stream.next_in = const_cast<Bytef*>(bytes);
            stream.avail_in = static_cast<uInt>(length);
        }
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        status = ::inflate(&stream, Z_NO_FLUSH);
        // No progress with room for output: the stream wants more input than the entry holds.
        if (status == Z_BUF_ERROR) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
        if (status != Z_OK && status != Z_STREAM_END) {
            std::wstring reason = L"damaged data";
            if (stream.msg != nullptr) {
                reason += L" (";
                reason.append(stream.msg, stream.msg + std::char_traits<char>::length(stream.msg));
                reason += L")";
            }
            return failure(DecodeStatus::damagedData, reason);
        }
        std::size_t length = output.size() - stream.avail_out;
        produced += length;
        // More than the directory promised is never written: a wrong size stops the entry here.
        if (produced > entry.uncompressedSize) {
            return failure(DecodeStatus::sizeMismatch, L"size mismatch");
        }
        crc = static_cast<std::uint32_t>(crc32(crc, output.data(), static_cast<uInt>(length)));
        if (length > 0 && !sink.write(output.data(), length)) {
            return failure(DecodeStatus::sinkFailed, L"");
        }
    }
    // Bytes after the stream's end, within the packed size, are left unread, as other readers
    // do: the CRC and the size still decide.
    return checkEnd(entry, produced);
}

DecodeResult EntryDecoder::checkEnd(const ZipEntry& entry, std::uint64_t produced) const {
    if (produced != entry.uncompressedSize) {
        return failure(DecodeStatus::sizeMismatch, L"size mismatch");
    }
    if (crc != entry.crc32) {
        return failure(DecodeStatus::crcMismatch, L"CRC mismatch");
    }
    return DecodeResult{};
}

} // namespace KAV
