#include "extract/EntryDecoder.h"

#include "extract/TraditionalCipher.h"
#include "zip/ByteCursor.h"
#include "zip/ExtraFields.h"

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

DecodeResult mismatch(const wchar_t* record, const wchar_t* field) {
    return failure(DecodeStatus::recordMismatch,
                   std::wstring(L"the ") + record + L"'s " + field + L" the directory's");
}

// One way a data descriptor may be laid out: after its signature or without one, and with sizes
// of 32 bits, or of 64 for a ZIP64 entry.
struct DescriptorLayout {
    std::size_t start;
    bool wideSizes;

    std::size_t length() const {
        return start + sizeof(std::uint32_t) +
               (wideSizes ? 2 * zip64SizeLength : 2 * sizeof(std::uint32_t));
    }
};

struct DescribedValues {
    std::uint32_t crc32;
    std::uint64_t compressedSize;
    std::uint64_t uncompressedSize;
};

DescribedValues readDescriptor(const std::uint8_t* bytes, DescriptorLayout layout) {
    ByteCursor fields(bytes + layout.start, layout.length() - layout.start);
    DescribedValues values{fields.read<std::uint32_t>(), 0, 0};
    if (layout.wideSizes) {
        values.compressedSize = fields.read<std::uint64_t>();
        values.uncompressedSize = fields.read<std::uint64_t>();
    } else {
        values.compressedSize = fields.read<std::uint32_t>();
        values.uncompressedSize = fields.read<std::uint32_t>();
    }
    return values;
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
    Reader(EntryDecoder& archive, std::uint64_t position, std::uint64_t length,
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
    EntryDecoder& archive;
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
    readSmallEntry(entry);
    std::uint8_t record[localHeaderRecordLength];
    if (!readExactly(entry.localHeaderOffset, record, sizeof record)) {
        return failure(DecodeStatus::cutShort, L"data cut short");
    }
    if (littleEndian32(record) != localFileHeaderSignature) {
        return failure(DecodeStatus::noLocalHeader, L"no local header where the directory says");
    }
    const LocalFileHeader local =
        readLocalFileHeader(ByteCursor(record + signatureLength, localFileHeaderLength));
    const std::uint64_t namePosition = entry.localHeaderOffset + localHeaderRecordLength;
    // An entry the forward walk found has its local header for its record: nothing to compare.
    if (entry.fromCentralDirectory) {
        DecodeResult compared = compareLocalHeader(entry, local, namePosition);
        if (!compared.ok()) {
            return compared;
        }
    }
    std::uint64_t dataStart = namePosition + local.fileNameLength + local.extraFieldLength;
    Reader reader(*this, dataStart, entry.compressedSize, input);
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

// A small entry's local header, name, extra field, data and descriptor come in one read, where they
// would take three or four; the extra field gets room for what writers put there.
void EntryDecoder::readSmallEntry(const ZipEntry& entry) {
    held.clear();
    if (entry.compressedSize > smallEntryLength) {
        return;
    }
    held.resize(localHeaderRecordLength + entry.nameLength + extraFieldRoom +
                static_cast<std::size_t>(entry.compressedSize) + signatureLength +
                zip64DataDescriptorLength);
    held.resize(archive.readAt(entry.localHeaderOffset, held.data(), held.size()));
    heldStart = entry.localHeaderOffset;
}

// Reads from the bytes held when they cover the whole read, otherwise from the file.
std::size_t EntryDecoder::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
    if (offset >= heldStart && offset - heldStart <= held.size() &&
        held.size() - (offset - heldStart) >= size) {
        std::copy_n(held.data() + (offset - heldStart), size, static_cast<std::uint8_t*>(buffer));
        return size;
    }
    return archive.readAt(offset, buffer, size);
}

// A reader that trusts the local header takes another name, method, CRC or size than the listing
// shows; so the entry's records must agree before its data is believed.
DecodeResult EntryDecoder::compareLocalHeader(const ZipEntry& entry, const LocalFileHeader& local,
                                              std::uint64_t namePosition) {
    localFields.resize(std::size_t{local.fileNameLength} + local.extraFieldLength);
    if (!readExactly(namePosition, localFields.data(), localFields.size())) {
        return failure(DecodeStatus::cutShort, L"data cut short");
    }
    if (local.fileNameLength != entry.nameLength ||
        !std::equal(entry.nameBytes, entry.nameBytes + entry.nameLength,
                    reinterpret_cast<const char*>(localFields.data()))) {
        return mismatch(L"local header", L"name differs from");
    }
    if (local.compressionMethod != entry.method) {
        return mismatch(L"local header", L"method differs from");
    }
    const bool zip64 =
        local.compressedSize == zip64SizeMarker || local.uncompressedSize == zip64SizeMarker ||
        entry.compressedSize >= zip64SizeMarker || entry.uncompressedSize >= zip64SizeMarker;
    const std::uint64_t dataStart = namePosition + localFields.size();
    // With flag bit 3 the CRC and sizes follow the data, and the descriptor is compared: the local
    // fields hold zero, or what a writer had there (Info-ZIP puts the time in an encrypted
    // entry's CRC field).
    if ((local.flags & dataDescriptorFlag) != 0) {
        if (entry.compressedSize > archive.length() - std::min(archive.length(), dataStart)) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
        return compareDataDescriptor(entry, dataStart + entry.compressedSize, zip64);
    }
    if (local.crc32 != entry.crc32) {
        return mismatch(L"local header", L"CRC differs from");
    }
    // Sizes whose fields are all ones are in the local ZIP64 extra field.
    ZipEntry sizes;
    sizes.compressedSize = local.compressedSize;
    sizes.uncompressedSize = local.uncompressedSize;
    readExtraFields(localFields.data() + local.fileNameLength, local.extraFieldLength, sizes);
    if (sizes.compressedSize != entry.compressedSize) {
        return mismatch(L"local header", L"packed size differs from");
    }
    if (sizes.uncompressedSize != entry.uncompressedSize) {
        return mismatch(L"local header", L"size differs from");
    }
    return DecodeResult{};
}

// Which layout the writer chose is not recorded anywhere: the descriptor agrees when one reading
// of it does. The likeliest reading, first, gives the reason when none does.
DecodeResult EntryDecoder::compareDataDescriptor(const ZipEntry& entry, std::uint64_t position,
                                                 bool zip64Sizes) {
    std::uint8_t bytes[signatureLength + zip64DataDescriptorLength];
    const std::size_t length = readAt(position, bytes, sizeof bytes);
    const bool signedFirst =
        length >= signatureLength && littleEndian32(bytes) == dataDescriptorSignature;
    const std::size_t starts[] = {signedFirst ? signatureLength : 0,
                                  signedFirst ? 0 : signatureLength};
    const DescriptorLayout likeliest{starts[0], zip64Sizes};
    for (std::size_t start : starts) {
        for (bool wideSizes : {zip64Sizes, !zip64Sizes}) {
            const DescriptorLayout layout{start, wideSizes};
            if (layout.length() > length) {
                continue;
            }
            DescribedValues values = readDescriptor(bytes, layout);
            if (values.crc32 == entry.crc32 && values.compressedSize == entry.compressedSize &&
                values.uncompressedSize == entry.uncompressedSize) {
                return DecodeResult{};
            }
        }
    }
    if (likeliest.length() > length) {
        return failure(DecodeStatus::cutShort, L"data cut short");
    }
    if (readDescriptor(bytes, likeliest).crc32 != entry.crc32) {
        return mismatch(L"data descriptor", L"CRC differs from");
    }
    return mismatch(L"data descriptor", L"sizes differ from");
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
