#include "extract/CryptoLibrary.h"

#include <gcrypt.h>

namespace KAV {

namespace {

bool startCryptoLibrary() {
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) {
        return false;
    }
    // Keys live in ordinary memory for the moment they are used and are wiped after it, so the
    // library's locked pool (and its warnings about it) is not wanted.
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
}

} // namespace

bool cryptoLibraryReady() {
    // A function's static is set once, with any other thread that gets here waiting for it.
    static const bool ready = startCryptoLibrary();
    return ready;
}

} // namespace KAV
