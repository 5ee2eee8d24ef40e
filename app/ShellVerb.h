// The verbs the shell's menu starts the program with, on a .zip file: "/extract-here ARCHIVE"
// extracts into the archive's folder, "/extract-to ARCHIVE" into FOLDER\ARCHIVE-NAME. Any other
// command line opens the viewer.
#pragma once

#include <string>

namespace KAV {

struct ShellVerb {
    enum class Kind { none, extractHere, extractTo };

    // The verb of the program's arguments (the program's own path first), with the archive's
    // full path; Kind::none for any other command line.
    static ShellVerb parse(int count, wchar_t** arguments);
    // The folder the verb extracts into.
    std::wstring target() const;

    Kind kind = Kind::none;
    std::wstring archive;
};

} // namespace KAV
