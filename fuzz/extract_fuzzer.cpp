// Feeds arbitrary bytes to the extraction engine: the scanner's entries of the input are decoded
// into memory (with a password for encrypted ones), and every name, the scanner's and the input's
// own first bytes, goes through the safe-name mapping, whose result must stay inside the target.
#include "extract/CollectingParser.h"
#include "extract/EntryDecoder.h"
#include "extract/ExtractionEntry.h"
#include "extract/SafeNameMapper.h"
#include "foundation/Platform.h"
#include "fuzz/FuzzInputFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps no bytes, and stops an entry after a bound, so that a small input that inflates to
// gigabytes costs no more than any other.
class CountingSink : public KAV::EntrySink {
public:
    static constexpr std::size_t bound = 1 << 20;

    bool write(const std::uint8_t* bytes, std::size_t length) override {
        if (length == 0 || length > KAV::EntryDecoder::pieceLength) {
            std::abort();
        }
        // Touch the first and last byte, so a piece outside its buffer shows under ASan.
        total += length + bytes[0] + bytes[length - 1];
        return (written += length) < bound;
    }
    void reset() { written = 0; }

    std::size_t written = 0;
    std::size_t total = 0;
};

bool isDeviceName(std::wstring part) {
    part = part.substr(0, part.find(L'.'));
    while (!part.empty() && part.back() == L' ') {
        part.pop_back();
    }
    for (auto& unit : part) {
        unit = static_cast<wchar_t>(unit >= L'a' && unit <= L'z' ? unit - 0x20 : unit);
    }
    if (part == L"CON" || part == L"PRN" || part == L"AUX" || part == L"NUL") {
        return true;
    }
    return part.size() == 4 &&
           (part.compare(0, 3, L"COM") == 0 || part.compare(0, 3, L"LPT") == 0) &&
           part[3] >= L'1' && part[3] <= L'9';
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
const std::string password = "fuzz";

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
    KAV::EntryDecoder decoder(archive);
    CountingSink sink;
    for (const auto& entry : directory->entries) {
        checkInsideTarget(names.map(entry.name, entry.record.folder));
        sink.reset();
        decoder.decode(entry.record, sink, &password);
    }
    return 0;
}
