// The first stage of an entry's decoding: its packed bytes, from the end of its local header for
// its packed size and no further, read a fixed piece at a time and passed through the entry's
// cipher when it has one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KAV {

class EntryCipher;
class EntryDecoder;

class EntrySource {
public:
    EntrySource(EntryDecoder& archive, std::uint64_t position, std::uint64_t length,
                std::vector<std::uint8_t>& buffer)
        : archive(archive), position(position), remaining(length), buffer(buffer) {}

    std::uint64_t left() const { return remaining; }
    // How many bytes a method may hold of the entry, packed and unpacked together, to decode it
    // whole rather than a piece at a time.
    std::size_t wholeEntryLimit() const;
    // From here on every byte read is decrypted by `cipher`, which outlives the source.
    void setCipher(EntryCipher& cipher) { this->cipher = &cipher; }
    // The next piece, of at most the buffer's length, or false when the file ends first.
    bool next(const std::uint8_t*& bytes, std::size_t& length);
    // Exactly `length` bytes for a header of a cipher or a method; false when the entry or the
    // file is shorter.
    bool read(std::uint8_t* bytes, std::size_t length);
    // Keeps the entry's last `length` bytes, a trailer of the cipher's, from next() and read();
    // false when the entry is shorter.
    bool holdBack(std::size_t length);
    // Those bytes as they stand, once everything before them is read.
    bool readHeldBack(std::uint8_t* bytes, std::size_t length);

private:
    EntryDecoder& archive;
    std::uint64_t position;
    std::uint64_t remaining;
    std::uint64_t heldBack = 0;
    std::vector<std::uint8_t>& buffer;
    EntryCipher* cipher = nullptr;
};

} // namespace KAV
