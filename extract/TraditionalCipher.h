// The traditional PKWARE encryption (general-purpose flag bit 0): three 32-bit keys set from the
// password and moved on by every byte decrypted.
#pragma once

#include "extract/EntryCipher.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

class TraditionalCipher : public EntryCipher {
public:
    // The random header that comes before each encrypted entry's data; its last byte checks the
    // password.
    static constexpr std::size_t headerLength = 12;

    TraditionalCipher(const char* password, std::size_t length);

    DecodeResult open(EntrySource& source, const ZipEntry& entry,
                      const LocalFileHeader& local) override;
    void decrypt(std::uint8_t* bytes, std::size_t length) override;

private:
    void updateKeys(std::uint8_t plain);

    std::uint32_t keys[3];
};

} // namespace KAV
