#include "extract/EntryCheck.h"

#include <libdeflate.h>

namespace KAV {

bool EntryCheck::add(const std::uint8_t* bytes, std::size_t length) {
    produced += length;
    if (produced > entry.uncompressedSize) {
        return false;
    }
    if (checkCrc) {
        crc = libdeflate_crc32(crc, bytes, length);
    }
    return true;
}

DecodeResult EntryCheck::finish() const {
    if (produced != entry.uncompressedSize) {
        return failure(DecodeStatus::sizeMismatch, L"size mismatch");
    }
    if (checkCrc && crc != entry.crc32) {
        return failure(DecodeStatus::crcMismatch, L"CRC mismatch");
    }
    return DecodeResult{};
}

} // namespace KAV
