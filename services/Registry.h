// The few registry calls the library needs, relative to one root key, and its root for the
// current user. No key stays open between calls; the root is never opened or closed here.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"

namespace KAV {

class Registry : public Object {
public:
    explicit Registry(HKEY root) : root(root) {}

    // True when `subKey` exists below the root or could be created.
    bool ensureKey(const wchar_t* subKey);
    // Reads a text value into `buffer` of `size` characters, always terminated. A value too long
    // for the buffer is refused with a message box; a missing, empty or non-text value gives false.
    // On false the buffer is untouched.
    bool getText(const wchar_t* subKey, const wchar_t* valueName, wchar_t* buffer, unsigned size);
    // As getText, but a value too long for the buffer gives false without a box: for values a
    // program keeps for itself, where a text that long is damage and the default serves.
    bool getFittingText(const wchar_t* subKey, const wchar_t* valueName, wchar_t* buffer,
                        unsigned size);
    // Writes a REG_SZ value with its terminator, creating the sub key when needed.
    bool setText(const wchar_t* subKey, const wchar_t* valueName, const wchar_t* text);

    HKEY getRoot() const { return root; }

protected:
    HKEY root;

private:
    bool readText(const wchar_t* subKey, const wchar_t* valueName, wchar_t* buffer, unsigned size,
                  bool tellTooLong);
};

class CurrentUserRegistry : public Registry {
public:
    CurrentUserRegistry() : Registry(HKEY_CURRENT_USER) {}
};

} // namespace KAV
