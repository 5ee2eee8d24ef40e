// Feeds arbitrary bytes to the extraction engine: the reader's entries of the input are decoded
// into memory (with the seeds' password for encrypted ones), where an entry that decodes must
// give its record's size and CRC-32, and every name, the reader's and the input's own first
// bytes, goes through the safe-name mapping, whose result must stay inside the target. Each entry
// is decoded twice, whole where its method can and streamed, and what streams must decode whole.
#include "extract/CollectingParser.h"
#include "extract/EntryDecoder.h"
#include "extract/ExtractionEntry.h"
#include "extract/SafeNameMapper.h"
#include "foundation/Platform.h"
#include "fuzz/FuzzInputFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps no bytes but their count and CRC-32, and stops an entry after a bound, so that a small
// input that inflates to gigabytes costs no more than any other.
class CountingSink : public KAV::EntrySink {
public:
    static constexpr std::size_t bound = 1 << 20;

    bool write(const std::uint8_t* bytes, std::size_t length) override {
        if (length == 0 || length > KAV::EntryDecoder::pieceLength) {
            std::abort();
        }
        // The CRC reads every byte, so a piece outside its buffer shows under ASan.
        crc = crc32(crc, bytes, static_cast<uInt>(length));
        return (written += length) < bound;
    }
    void reset() {
        written = 0;
        crc = 0;
    }

    std::uint64_t written = 0;
    uLong crc = 0;
};

// The property of a decode: an entry that decodes without fault gave the bytes its record
// promises, as many and with its CRC-32 (an AE-2 entry stores none: its code was checked).
void checkDecoded(const KAV::ZipEntry& record, const KAV::DecodeResult& result,
                  const CountingSink& sink) {
    if (result.ok() && (sink.written != record.uncompressedSize ||
                        (record.crcStored() && sink.crc != record.crc32))) {
        std::abort();
    }
}

// Decoded whole, an entry fails as it fails streamed, for what zlib takes is taken whole too, and
// what libdeflate refuses goes through zlib. Only a stream that libdeflate takes and zlib refuses
// may fail otherwise: on its CRC.
void checkAlike(const KAV::DecodeResult& streamed, const KAV::DecodeResult& whole) {
    if (streamed.ok() && !whole.ok()) {
        std::abort();
    }
    if (!whole.ok() && whole.status != KAV::DecodeStatus::crcMismatch &&
        (whole.status != streamed.status || whole.reason != streamed.reason)) {
        std::abort();
    }
}

// The names Windows keeps for devices, in any letter case and with any extension: the mapper must
// never leave one.
const wchar_t* const deviceNames[] = {
    L"CON",       L"PRN",       L"AUX",       L"NUL",       L"COM1",      L"COM2",
    L"COM3",      L"COM4",      L"COM5",      L"COM6",      L"COM7",      L"COM8",
    L"COM9",      L"LPT1",      L"LPT2",      L"LPT3",      L"LPT4",      L"LPT5",
    L"LPT6",      L"LPT7",      L"LPT8",      L"LPT9",      L"COM\u00B9", L"COM\u00B2",
    L"COM\u00B3", L"LPT\u00B9", L"LPT\u00B2", L"LPT\u00B3", L"CONIN$",    L"CONOUT$",
};

bool isDeviceName(std::wstring part) {
    part = part.substr(0, part.find(L'.'));
    while (!part.empty() && part.back() == L' ') {
        part.pop_back();
    }
    for (auto& unit : part) {
        unit = static_cast<wchar_t>(unit >= L'a' && unit <= L'z' ? unit - 0x20 : unit);
    }
    return std::any_of(std::begin(deviceNames), std::end(deviceNames),
                       [&](const wchar_t* device) { return part == device; });
}

// The property: each part names one file or folder inside the one above it, in a form Windows
// takes as it is.
void checkInsideTarget(const KAV::MappedName& mapped) {
    for (const auto& part : mapped.parts) {
        std::size_t units = 0;
        for (wchar_t unit : part) {
            units += static_cast<std::uint32_t>(unit) > 0xFFFF ? 2 : 1;
            if (unit < 0x20 || std::wcschr(L"/\\:<>\"|?*", unit) != nullptr) {
                std::abort();
            }
        }
        if (part.empty() || part == L"." || part == L".." || part.back() == L'.' ||
            part.back() == L' ' || units > KAV::SafeNameMapper::longestPart || isDeviceName(part)) {
            std::abort();
        }
    }
}

std::unique_ptr<FuzzInputFile> inputFile;
// One reader serves every input.
std::unique_ptr<KAV::CollectingParser> directory;
// The seeds' own password, so that decryption goes past the check byte and the AES verifier.
const std::string password = "fixture-password";

void writeInputFile(const std::uint8_t* bytes, std::size_t size) {
    inputFile->resize(size);
    inputFile->writeAt(bytes, size, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    inputFile = std::make_unique<FuzzInputFile>("extract_fuzzer");
    directory = std::make_unique<KAV::CollectingParser>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    KAV::SafeNameMapper names;
    // The input's first bytes as a name of their own, whatever a scanner would make of them.
    std::size_t nameLength = size < 512 ? size : 512;
    std::vector<wchar_t> rawName(nameLength + 1);
    int units = MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes),
                                    static_cast<int>(nameLength), rawName.data(),
                                    static_cast<int>(nameLength));
    checkInsideTarget(names.map(std::wstring(rawName.data(), units > 0 ? units : 0), false));

    writeInputFile(bytes, size);
    if (directory->read(inputFile->widePath()) != 0) {
        return 0;
    }
    KAV::ArchiveFile archive;
    if (archive.open(inputFile->widePath()) != KAV::ArchiveFile::OpenResult::opened) {
        std::abort();
    }
    // The 32-bit build's dictionary limit: an input may ask for gigabytes, past the fuzzer's own
    // limit on one allocation.
    KAV::EntryDecoder streaming(archive, 256 * KAV::megabyte, 0);
    KAV::EntryDecoder whole(archive, 256 * KAV::megabyte);
    CountingSink sink;
    for (const auto& entry : directory->entries) {
        checkInsideTarget(names.map(entry.name, entry.record.folder));
        sink.reset();
        KAV::DecodeResult streamed = streaming.decode(entry.record, sink, &password);
        checkDecoded(entry.record, streamed, sink);
        sink.reset();
        KAV::DecodeResult decoded = whole.decode(entry.record, sink, &password);
        checkDecoded(entry.record, decoded, sink);
        checkAlike(streamed, decoded);
    }
    return 0;
}
