/*
 * Cuts a path at its last backslash into folder and file name, then cuts the file name at its last
 * dot, working on bounded copies and leaving the caller's text alone.
 */
#include "services/Folder.h"

#include "foundation/Exception.h"

#include <cwchar>

namespace KAV {

namespace {

constexpr wchar_t separator = L'\\';
constexpr wchar_t extensionMark = L'.';

// Where wchar_t has four bytes, one unit holds a whole code point and there is no pair to split.
bool isHighSurrogate(wchar_t unit) {
    return sizeof(wchar_t) == 2 && unit >= 0xD800 && unit <= 0xDBFF;
}

// Copies as much of `source` as fits with its terminator; a cut never splits a surrogate pair.
void copyTruncated(wchar_t (&target)[Folder::pathCapacity], const wchar_t* source) {
    int length = 0;
    while (length < Folder::pathCapacity - 1 && source[length] != 0) {
        target[length] = source[length];
        ++length;
    }
    if (source[length] != 0 && length > 0 && isHighSurrogate(target[length - 1])) {
        --length;
    }
    target[length] = 0;
}

} // namespace

Folder::Folder(const wchar_t* path) {
    if (path == nullptr) {
        return;
    }
    wchar_t working[pathCapacity];
    copyTruncated(working, path);
    const wchar_t* name = working;
    if (wchar_t* last = std::wcsrchr(working, separator)) {
        *last = 0;
        copyTruncated(directory, working);
        name = last + 1;
    }
    copyTruncated(fileName, name);
    copyTruncated(baseName, name);
    // C:\v1.2\a.tar.gz gives the folder C:\v1.2 and the base name a.tar; the folder is already
    // gone, so its dots do not count.
    if (wchar_t* dot = std::wcsrchr(baseName, extensionMark)) {
        *dot = 0;
    }
}

void Folder::getDirectory(String& out) const {
    if (!out.substitute(directory)) {
        throw OutOfMemoryException("Failed to substitue a string", 0);
    }
}

} // namespace KAV
