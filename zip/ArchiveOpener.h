// Opens an archive file and finds its central directory from the end. The last part of a split
// set (the .zip of `zip -s`) is opened again with the parts beside it, as one run of bytes, and
// its directory found there: the end record's disk numbers lead to the right part.
#pragma once

#include "zip/ArchiveFile.h"
#include "zip/CentralDirectoryLocator.h"

#include <string>

namespace KAV {

class ArchiveOpener {
public:
    explicit ArchiveOpener(ArchiveFile& file) : file(file) {}

    // 0, or the ZipLoadError code that says why the archive cannot be read.
    int open(const wchar_t* path);
    // Where the directory is, once `open` has answered 0.
    const CentralDirectoryPlace& directory() const { return place; }
    // What the user is told when `open` failed: the code's word, or the missing part by name.
    const std::wstring& failure() const { return failureText; }

private:
    int fail(int code);
    // Opens the split set that the end records name, and finds its directory there.
    int openSplitSet(const wchar_t* path);

    ArchiveFile& file;
    CentralDirectoryPlace place;
    std::wstring failureText;
};

} // namespace KAV
