#include "extract/EntrySource.h"

#include "extract/EntryCipher.h"
#include "extract/EntryDecoder.h"

#include <algorithm>

namespace KAV {

std::size_t EntrySource::wholeEntryLimit() const {
    return archive.wholeEntryLimit;
}

bool EntrySource::next(const std::uint8_t*& bytes, std::size_t& length) {
    length = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
    if (!read(buffer.data(), length)) {
        return false;
    }
    bytes = buffer.data();
    return true;
}

bool EntrySource::read(std::uint8_t* bytes, std::size_t length) {
    if (remaining < length || !archive.readExactly(position, bytes, length)) {
        return false;
    }
    if (cipher != nullptr) {
        cipher->decrypt(bytes, length);
    }
    position += length;
    remaining -= length;
    return true;
}

bool EntrySource::holdBack(std::size_t length) {
    if (remaining < length) {
        return false;
    }
    remaining -= length;
    heldBack = length;
    return true;
}

bool EntrySource::readHeldBack(std::uint8_t* bytes, std::size_t length) {
    return remaining == 0 && length == heldBack && archive.readExactly(position, bytes, length);
}

} // namespace KAV
