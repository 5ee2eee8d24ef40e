#include "extract/EntryDecoder.h"

#include "extract/AesCipher.h"
#include "extract/EntryCheck.h"
#include "extract/EntrySource.h"
#include "extract/MethodTable.h"
#include "extract/TraditionalCipher.h"
#include "zip/ByteCursor.h"
#include "zip/ExtraFields.h"
#include "zip/ZipRecords.h"

#include <algorithm>

namespace KAV {

namespace {

// Flag bit 6: the strong encryption of PKWARE's own tools.
constexpr std::uint16_t strongEncryptionFlag = 0x0040;

// An AES entry's own method is in its 0x9901 field; the record's is the wrapper's number.
std::uint16_t packingMethod(const ZipEntry& entry) {
    return entry.method == aesMethod ? entry.aesMethod : entry.method;
}

bool dataFailed(DecodeStatus status) {
    return status == DecodeStatus::crcMismatch || status == DecodeStatus::sizeMismatch ||
           status == DecodeStatus::damagedData;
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

EntryDecoder::EntryDecoder(ArchiveFile& archive, std::uint64_t dictionaryLimit,
                           std::size_t wholeEntryLimit)
    : archive(archive), ownDictionaries(dictionaryLimit, dictionaryLimit),
      dictionaries(ownDictionaries), wholeEntryLimit(wholeEntryLimit), input(pieceLength),
      output(pieceLength) {}

EntryDecoder::EntryDecoder(ArchiveFile& archive, DictionaryBudget& dictionaries,
                           std::size_t wholeEntryLimit)
    : archive(archive), dictionaries(dictionaries), wholeEntryLimit(wholeEntryLimit),
      input(pieceLength), output(pieceLength) {}

// Defaulted here, where Inflater is a complete type, as destroying it needs its definition.
EntryDecoder::~EntryDecoder() = default;

std::wstring EntryDecoder::unsupportedReason(const ZipEntry& entry) {
    if (entry.encrypted() && (entry.flags & strongEncryptionFlag) != 0) {
        return L"strong encryption is not supported";
    }
    // The wrapper's number without its field, or on an entry not marked encrypted, names no
    // method to decode.
    if (entry.method == aesMethod &&
        (entry.aesStrength == AesStrength::none || !entry.encrypted())) {
        return L"AES encryption without its 0x9901 field is not supported";
    }
    const CompressionMethod* method = findMethod(packingMethod(entry));
    if (method == nullptr || method->makeDecoder == nullptr) {
        return methodName(packingMethod(entry)) + L" is not supported";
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
    EntrySource source(*this, dataStart, entry.compressedSize, input);
    if (!entry.encrypted()) {
        return decodeData(entry, source, sink, cancel, nullptr);
    }
    std::unique_ptr<EntryCipher> cipher;
    if (entry.method == aesMethod) {
        cipher = std::make_unique<AesCipher>(password->data(), password->size());
    } else {
        cipher = std::make_unique<TraditionalCipher>(password->data(), password->size());
    }
    DecodeResult opened = cipher->open(source, entry, local);
    if (!opened.ok()) {
        return opened;
    }
    DecodeResult result = decodeData(entry, source, sink, cancel, cipher.get());
    if (dataFailed(result.status)) {
        return failure(DecodeStatus::wrongPasswordOrDamaged, L"wrong password or damaged data");
    }
    return result;
}

DecodeResult EntryDecoder::decodeData(const ZipEntry& entry, EntrySource& source, EntrySink& sink,
                                      const std::atomic<bool>* cancel, EntryCipher* cipher) {
    MethodDecoder& method = decoderFor(packingMethod(entry));
    // The state the entry's dictionary took is freed as the entry ends, before its reservation
    // is returned.
    struct Ending {
        MethodDecoder& method;
        ~Ending() { method.end(); }
    };
    DictionaryBudget::Reservation reservation(dictionaries, cancel);
    Ending ending{method};
    DecodeResult begun = method.begin(source, entry, reservation);
    if (!begun.ok()) {
        return begun;
    }
    EntryCheck check(entry, entry.crcStored());
    DecodeResult pumped = pump(source, method, check, sink, cancel);
    if (!pumped.ok()) {
        return pumped;
    }
    DecodeResult checked = cipher != nullptr ? cipher->finish(source) : DecodeResult{};
    return checked.ok() ? check.finish() : checked;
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

// Moves the bytes through the stages, a piece at a time, until the method's stream ends.
DecodeResult EntryDecoder::pump(EntrySource& source, MethodDecoder& method, EntryCheck& check,
                                EntrySink& sink, const std::atomic<bool>* cancel) {
    MethodBuffers buffers;
    while (!buffers.ended) {
        if (cancel != nullptr && cancel->load()) {
            return failure(DecodeStatus::cancelled, L"cancelled");
        }
        // Once the input is used up, a method may still hold output of its last piece, so it is
        // called again without input until the stream ends or it can make no progress.
        if (buffers.inputLength == 0 && source.left() > 0 &&
            !source.next(buffers.input, buffers.inputLength)) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
        buffers.lastInput = source.left() == 0;
        std::size_t offered = buffers.inputLength;
        buffers.output = output.data();
        buffers.outputSpace = output.size();
        DecodeResult step = method.decode(buffers);
        if (!step.ok()) {
            return step;
        }
        std::size_t length = output.size() - buffers.outputSpace;
        // More than the directory promised is never written: a wrong size stops the entry here.
        if (!check.add(output.data(), length)) {
            return failure(DecodeStatus::sizeMismatch, L"size mismatch");
        }
        if (length > 0 && !sink.write(output.data(), length)) {
            return failure(DecodeStatus::sinkFailed, L"");
        }
        // A call that moved nothing will never end the stream: with no input left the data was
        // cut short; a decoder that takes none of the input it has is stuck on damaged data.
        if (!buffers.ended && length == 0 && buffers.inputLength == offered) {
            return offered == 0 ? failure(DecodeStatus::cutShort, L"data cut short")
                                : failure(DecodeStatus::damagedData, L"damaged data");
        }
    }
    // Bytes after the stream's end, within the packed size, are left unread, as other readers
    // do: the CRC and the size still decide.
    return DecodeResult{};
}

MethodDecoder& EntryDecoder::decoderFor(std::uint16_t method) {
    std::unique_ptr<MethodDecoder>& decoder = decoders[method];
    if (!decoder) {
        decoder = findMethod(method)->makeDecoder();
    }
    return *decoder;
}

} // namespace KAV
