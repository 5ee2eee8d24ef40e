// The stage between an entry's packed bytes and its method: the encryption the entry was written
// with. It reads its own header from the source, checks the password against it, and from then on
// decrypts every byte the source reads.
#pragma once

#include "extract/DecodeResult.h"
#include "zip/ZipEntry.h"
#include "zip/ZipRecords.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

class EntrySource;

class EntryCipher {
public:
    virtual ~EntryCipher() = default;
    // Reads the cipher's header and sets itself on the source; a failure (a wrong password, a
    // header cut short) ends the entry before any byte reaches the method.
    virtual DecodeResult open(EntrySource& source, const ZipEntry& entry,
                              const LocalFileHeader& local) = 0;
    virtual void decrypt(std::uint8_t* bytes, std::size_t length) = 0;
    // Once the method's stream has ended: a check of the cipher's own over the entry's data.
    virtual DecodeResult finish(EntrySource&) { return DecodeResult{}; }
};

} // namespace KAV
