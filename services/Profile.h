// The program's per-user settings, kept below "Software\Veltrana\Application\<name>": the main
// window's normal rectangle and the folder of the last archive opened, and any other text value
// a program keeps there.
#pragma once

#include "services/Registry.h"

namespace KAV {

class Profile : public CurrentUserRegistry {
public:
    static constexpr int keyPathCapacity = 1024;

    // Null `name` selects the executable's base name. Ensures the key exists. Throws
    // OutOfMemoryException when the name cannot be copied.
    explicit Profile(const wchar_t* name);

    // Sets all four to CW_USEDEFAULT, then takes the numbers the stored text gives; a width or
    // height that is not positive becomes 400 or 300. False when no text could be read.
    bool loadGeometry(int* x, int* y, int* width, int* height);
    // Stores left, top, width and height of `rect`.
    bool saveGeometry(const RECT* rect);
    // setText below the sub key `subName` of the program's key.
    bool setValue(const wchar_t* subName, const wchar_t* valueName, const wchar_t* text);
    // getFittingText below the sub key `subName` of the program's key: a value too long for
    // the buffer gives false, without a box.
    bool getValue(const wchar_t* subName, const wchar_t* valueName, wchar_t* buffer, unsigned size);
    bool saveFileFolder(const wchar_t* directory);
    // Reads the folder into `buffer` of `size` characters; false, with the buffer untouched,
    // when there is none or it does not fit.
    bool loadFileFolder(wchar_t* buffer, int size);

    // Empty when the name was too long for a key path; every operation then answers false.
    const wchar_t* getKeyPath() const { return keyPath; }

private:
    // "keyPath\subName"; false when it does not fit.
    bool subKeyPath(const wchar_t* subName, wchar_t (&path)[keyPathCapacity]) const;

    wchar_t keyPath[keyPathCapacity] = {};
};

} // namespace KAV
