// The stage after an entry's method: the CRC-32 and the size of the bytes it gives, against those
// the directory records. It stops an entry as soon as it gives more than the recorded size, so a
// wrong size never writes more than the directory promised.
#pragma once

#include "extract/DecodeResult.h"
#include "zip/ZipEntry.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

class EntryCheck {
public:
    // Without `checkCrc` the sizes alone are checked: an AE-2 entry stores no CRC.
    EntryCheck(const ZipEntry& entry, bool checkCrc) : entry(entry), checkCrc(checkCrc) {}

    // Counts the next piece; false when the entry has now given more than its recorded size.
    bool add(const std::uint8_t* bytes, std::size_t length);
    // At the method's end: both sizes and the CRC-32.
    DecodeResult finish() const;

private:
    const ZipEntry& entry;
    bool checkCrc;
    std::uint64_t produced = 0;
    std::uint32_t crc = 0;
};

} // namespace KAV
