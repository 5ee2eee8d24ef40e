#include "extract/AesCipher.h"

#include "extract/CryptoLibrary.h"
#include "extract/EntrySource.h"

#include <algorithm>
#include <cstring>

namespace KAV {

namespace {

constexpr unsigned long keyIterations = 1000;
constexpr std::size_t blockLength = 16;
constexpr std::size_t keystreamBlocks = 1024;
constexpr std::size_t largestKeyLength = 32;
constexpr std::size_t fullCodeLength = 20;
// Entries this large have their code made on a thread of its own.
constexpr std::uint64_t codeBehindSize = 1024 * 1024;

struct Strength {
    std::size_t keyLength;
    int algorithm;
};

// The key's length and libgcrypt's cipher for each strength of the 0x9901 field; the salt is
// half as long as the key.
bool strengthOf(AesStrength strength, Strength& found) {
    switch (strength) {
    case AesStrength::aes128:
        found = {16, GCRY_CIPHER_AES128};
        return true;
    case AesStrength::aes192:
        found = {24, GCRY_CIPHER_AES192};
        return true;
    case AesStrength::aes256:
        found = {32, GCRY_CIPHER_AES256};
        return true;
    default:
        return false;
    }
}

// A wipe the compiler cannot leave out as a store nobody reads.
void wipe(void* bytes, std::size_t length) {
    volatile auto* cursor = static_cast<volatile std::uint8_t*>(bytes);
    while (length-- > 0) {
        *cursor++ = 0;
    }
}

// Compares every byte, whatever the first that differs.
bool sameBytes(const std::uint8_t* left, const std::uint8_t* right, std::size_t length) {
    std::uint8_t difference = 0;
    for (std::size_t index = 0; index < length; ++index) {
        difference |= left[index] ^ right[index];
    }
    return difference == 0;
}

// Eight bytes at a time where it can: the keystream goes over every byte of the data.
void xorInto(std::uint8_t* bytes, const std::uint8_t* key, std::size_t length) {
    std::size_t index = 0;
    for (; index + sizeof(std::uint64_t) <= length; index += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::uint64_t keyWord;
        std::memcpy(&word, bytes + index, sizeof word);
        std::memcpy(&keyWord, key + index, sizeof keyWord);
        word ^= keyWord;
        std::memcpy(bytes + index, &word, sizeof word);
    }
    for (; index < length; ++index) {
        bytes[index] ^= key[index];
    }
}

} // namespace

AesCipher::AesCipher(const char* password, std::size_t length)
    : password(password), passwordLength(length), keystream(keystreamBlocks * blockLength),
      counterBlocks(keystreamBlocks * blockLength) {}

AesCipher::~AesCipher() {
    // The code's thread is done before the code goes; closing wipes the library's copies of the
    // keys.
    codeBehind.reset();
    gcry_cipher_close(cipher);
    gcry_mac_close(code);
    wipe(keystream.data(), keystream.size());
}

DecodeResult AesCipher::open(EntrySource& source, const ZipEntry& entry, const LocalFileHeader&) {
    codeBehind.reset();
    Strength strength;
    if (!strengthOf(entry.aesStrength, strength)) {
        return failure(DecodeStatus::unsupported, L"AES of an unknown strength is not supported");
    }
    if (!cryptoLibraryReady()) {
        return failure(DecodeStatus::unsupported, L"AES encryption is not supported (libgcrypt)");
    }
    std::uint8_t header[largestKeyLength / 2 + verifierLength];
    const std::size_t saltLength = strength.keyLength / 2;
    if (!source.read(header, saltLength + verifierLength)) {
        return failure(DecodeStatus::cutShort, L"data cut short");
    }
    // The AES key, the HMAC key and the verifier, one after another.
    std::uint8_t keys[2 * largestKeyLength + verifierLength];
    const std::size_t keysLength = 2 * strength.keyLength + verifierLength;
    if (gcry_kdf_derive(password, passwordLength, GCRY_KDF_PBKDF2, GCRY_MD_SHA1, header, saltLength,
                        keyIterations, keysLength, keys) != 0) {
        return failure(DecodeStatus::unsupported, L"the AES key cannot be made (libgcrypt)");
    }
    DecodeResult result;
    if (!sameBytes(keys + 2 * strength.keyLength, header + saltLength, verifierLength)) {
        result = failure(DecodeStatus::wrongPassword, L"wrong password");
    } else if (!source.holdBack(codeLength)) {
        result = failure(DecodeStatus::cutShort, L"data cut short");
    } else {
        result = startCipher(keys, strength.keyLength, strength.algorithm);
    }
    wipe(keys, sizeof keys);
    if (result.ok() && entry.compressedSize >= codeBehindSize) {
        codeBehind = std::make_unique<WriteBehind>();
        codeBehind->start(codeSink);
    }
    if (result.ok()) {
        source.setCipher(*this);
    }
    return result;
}

DecodeResult AesCipher::startCipher(const std::uint8_t* keys, std::size_t keyLength,
                                    int algorithm) {
    // Counter mode is made here from single blocks: libgcrypt's own counter counts big-endian,
    // and this format's little-endian, from 1.
    if (gcry_cipher_open(&cipher, algorithm, GCRY_CIPHER_MODE_ECB, 0) != 0 ||
        gcry_cipher_setkey(cipher, keys, keyLength) != 0 ||
        gcry_mac_open(&code, GCRY_MAC_HMAC_SHA1, 0, nullptr) != 0 ||
        gcry_mac_setkey(code, keys + keyLength, keyLength) != 0) {
        return failure(DecodeStatus::unsupported, L"AES encryption is not supported (libgcrypt)");
    }
    keystreamUsed = keystream.size();
    counter = 0;
    return DecodeResult{};
}

// The counter blocks stay apart from the keystream, so that their upper halves stay zero and
// only each block's counter is written again.
void AesCipher::nextKeystream() {
    std::uint8_t* blocks = counterBlocks.data();
    for (std::size_t block = 0; block < counterBlocks.size(); block += blockLength) {
        ++counter;
        for (std::size_t byte = 0; byte < sizeof counter; ++byte) {
            blocks[block + byte] = static_cast<std::uint8_t>(counter >> (8 * byte));
        }
    }
    gcry_cipher_encrypt(cipher, keystream.data(), keystream.size(), blocks, counterBlocks.size());
    keystreamUsed = 0;
}

bool AesCipher::CodeSink::write(const std::uint8_t* bytes, std::size_t length) {
    gcry_mac_write(code, bytes, length);
    return true;
}

// The code covers the encrypted bytes, so they go to it before they are decrypted.
void AesCipher::decrypt(std::uint8_t* bytes, std::size_t length) {
    if (codeBehind) {
        codeBehind->write(bytes, length);
    } else {
        gcry_mac_write(code, bytes, length);
    }
    while (length > 0) {
        if (keystreamUsed == keystream.size()) {
            nextKeystream();
        }
        const std::size_t step = std::min(length, keystream.size() - keystreamUsed);
        xorInto(bytes, keystream.data() + keystreamUsed, step);
        bytes += step;
        length -= step;
        keystreamUsed += step;
    }
}

// The code is over all the encrypted data: bytes after the method's stream are read into it too.
DecodeResult AesCipher::finish(EntrySource& source) {
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    while (source.left() > 0) {
        if (!source.next(bytes, length)) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
    }
    std::uint8_t stored[codeLength];
    std::uint8_t computed[fullCodeLength];
    std::size_t computedLength = sizeof computed;
    if (!source.readHeldBack(stored, sizeof stored)) {
        return failure(DecodeStatus::cutShort, L"data cut short");
    }
    if (codeBehind) {
        codeBehind->finish();
    }
    gcry_mac_read(code, computed, &computedLength);
    if (computedLength < codeLength || !sameBytes(stored, computed, codeLength)) {
        return failure(DecodeStatus::wrongPasswordOrDamaged, L"wrong password or damaged data");
    }
    return DecodeResult{};
}

} // namespace KAV
