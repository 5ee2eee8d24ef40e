// A file path split into its folder, file name and base name.
#pragma once

#include "foundation/Object.h"
#include "foundation/String.h"

namespace KAV {

class Folder : public Object {
public:
    static constexpr int pathCapacity = 260;

    // A path longer than 259 characters is cut to its first 259 before it is split.
    explicit Folder(const wchar_t* path);

    // Copies the folder into `out`; throws OutOfMemoryException when the copy fails.
    void getDirectory(String& out) const;
    const wchar_t* getFileName() const { return fileName; }
    const wchar_t* getBaseName() const { return baseName; }

private:
    wchar_t directory[pathCapacity] = {};
    wchar_t fileName[pathCapacity] = {};
    wchar_t baseName[pathCapacity] = {};
};

} // namespace KAV
