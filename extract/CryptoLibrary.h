// libgcrypt, which the AES cipher uses, started once for the whole process whichever thread
// first needs it.
#pragma once

namespace KAV {

// Starts libgcrypt on the first call, from any thread; false when the library linked in is older
// than the headers it was built with, and so cannot be used.
bool cryptoLibraryReady();

} // namespace KAV
