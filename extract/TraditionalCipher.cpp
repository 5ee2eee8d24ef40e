#include "extract/TraditionalCipher.h"

#include "extract/EntrySource.h"

#include <zlib.h>

namespace KAV {

namespace {

// The keys move by the CRC-32 step without its inversions, so zlib's table is used directly.
std::uint32_t crcStep(std::uint32_t crc, std::uint8_t byte) {
    static const auto* table = get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

constexpr std::uint32_t initialKeys[3] = {0x12345678, 0x23456789, 0x34567890};
constexpr std::uint32_t keyMultiplier = 134775813;

} // namespace

TraditionalCipher::TraditionalCipher(const char* password, std::size_t length)
    : keys{initialKeys[0], initialKeys[1], initialKeys[2]} {
    for (std::size_t index = 0; index < length; ++index) {
        updateKeys(static_cast<std::uint8_t>(password[index]));
    }
}

DecodeResult TraditionalCipher::open(EntrySource& source, const ZipEntry& entry,
                                     const LocalFileHeader& local) {
    std::uint8_t header[headerLength];
    if (!source.read(header, sizeof header)) {
        return failure(DecodeStatus::cutShort, L"data cut short");
    }
    decrypt(header, sizeof header);
    // The header's last byte repeats the CRC's high byte, or the time's when the CRC follows the
    // data in a descriptor and was not known when the header was written.
    std::uint8_t check = (local.flags & dataDescriptorFlag) != 0
                             ? static_cast<std::uint8_t>(local.modifiedTime >> 8)
                             : static_cast<std::uint8_t>(entry.crc32 >> 24);
    if (header[headerLength - 1] != check) {
        return failure(DecodeStatus::wrongPassword, L"wrong password");
    }
    source.setCipher(*this);
    return DecodeResult{};
}

void TraditionalCipher::updateKeys(std::uint8_t plain) {
    keys[0] = crcStep(keys[0], plain);
    keys[1] = (keys[1] + (keys[0] & 0xFF)) * keyMultiplier + 1;
    keys[2] = crcStep(keys[2], static_cast<std::uint8_t>(keys[1] >> 24));
}

void TraditionalCipher::decrypt(std::uint8_t* bytes, std::size_t length) {
    for (std::size_t index = 0; index < length; ++index) {
        // Unsigned 32-bit arithmetic: two 16-bit values would multiply as int and overflow.
        std::uint32_t mixed = (keys[2] | 2) & 0xFFFF;
        auto plain = static_cast<std::uint8_t>(bytes[index] ^ ((mixed * (mixed ^ 1)) >> 8));
        bytes[index] = plain;
        updateKeys(plain);
    }
}

} // namespace KAV
