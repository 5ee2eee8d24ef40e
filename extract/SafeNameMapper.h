// Maps entry names to paths that stay inside the target folder and that Windows takes as they
// are, with the same rules in both builds. It remembers the paths it has given, so that two
// entries that would land on one file (by letter case, or after the changes) are found here, not
// by the file system.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace KAV {

struct MappedName {
    // The path below the target, one name part each: never empty, ".", ".." or holding a
    // separator, a colon or a character Windows refuses. No parts: nothing usable was left.
    std::vector<std::wstring> parts;
    // What was changed, in words, for the report.
    std::vector<std::wstring> changes;
    enum class Collision {
        none,
        // An earlier file was given the same path; `parts` are then that file's.
        sameFile,
        // A file where this path is or needs a folder, or a folder where it names a file.
        conflict,
    };
    Collision collision = Collision::none;

    // The parts joined by "/".
    std::wstring relativePath() const;
};

class SafeNameMapper {
public:
    // The longest name part Windows takes, in UTF-16 units.
    static constexpr std::size_t longestPart = 255;

    // Maps one entry's name and records the path it gets.
    MappedName map(const std::wstring& name, bool folder);

private:
    struct Given {
        bool folder;
        // The part as first given: later names that differ only by letter case take it too, so
        // that both builds put them in one folder, as Windows does.
        std::wstring part;
    };
    // Folded paths given so far.
    std::unordered_map<std::wstring, Given> given;
};

} // namespace KAV
