// WinZip's AES encryption (method 99, with its 0x9901 extra field): a salt and a 2-byte password
// verifier before the data, AES in counter mode over it, and a 10-byte HMAC-SHA1 code of the
// encrypted data after it.
#pragma once

#include "extract/EntryCipher.h"
#include "extract/EntrySink.h"
#include "extract/WriteBehind.h"

#include <gcrypt.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace KAV {

class AesCipher : public EntryCipher {
public:
    static constexpr std::size_t verifierLength = 2;
    static constexpr std::size_t codeLength = 10;

    AesCipher(const char* password, std::size_t length);
    AesCipher(const AesCipher&) = delete;
    AesCipher& operator=(const AesCipher&) = delete;
    ~AesCipher() override;

    DecodeResult open(EntrySource& source, const ZipEntry& entry,
                      const LocalFileHeader& local) override;
    void decrypt(std::uint8_t* bytes, std::size_t length) override;
    DecodeResult finish(EntrySource& source) override;

private:
    // The code's side of a large entry: what the thread of `codeBehind` hands on.
    class CodeSink : public EntrySink {
    public:
        explicit CodeSink(gcry_mac_hd_t& code) : code(code) {}
        bool write(const std::uint8_t* bytes, std::size_t length) override;

    private:
        gcry_mac_hd_t& code;
    };

    DecodeResult startCipher(const std::uint8_t* keys, std::size_t keyLength, int algorithm);
    void nextKeystream();

    const char* password;
    std::size_t passwordLength;
    gcry_cipher_hd_t cipher = nullptr;
    gcry_mac_hd_t code = nullptr;
    // Counter blocks encrypted ahead, and how many of their bytes are used.
    std::vector<std::uint8_t> keystream;
    // The little-endian counters the keystream is encrypted from.
    std::vector<std::uint8_t> counterBlocks;
    std::size_t keystreamUsed = 0;
    std::uint64_t counter = 0;
    // For an entry of a megabyte or more the code is made on a thread of its own, beside the
    // decoding, from a copy of each piece taken before it is decrypted.
    CodeSink codeSink{code};
    std::unique_ptr<WriteBehind> codeBehind;
};

} // namespace KAV
