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
    // Why the target cannot hold the path (longer than Windows takes); empty when it can. Such a
    // path is not recorded.
    std::wstring refusal;

    // The parts joined by "/".
    std::wstring relativePath() const;
};

// The part with " (N)" before its extension ("a.tar (2).gz", "README (2)"), as the shell names a
// second file of one name; the name before it is shortened when the whole would pass the longest
// part.
std::wstring numberedName(const std::wstring& part, unsigned number);

class SafeNameMapper {
public:
    // The longest name part Windows takes, in UTF-16 units.
    static constexpr std::size_t longestPart = 255;
    // The longest path Windows takes ("\\?\" form), in UTF-16 units.
    static constexpr std::size_t longestPath = 32767;

    // Paths of any length up to the longest Windows takes.
    SafeNameMapper() = default;
    // Paths below `target`, the folder's path as the system is given it: a path that would make
    // the whole longer than Windows takes is refused, in both builds.
    explicit SafeNameMapper(const std::wstring& target);

    // Maps one entry's name and records the path it gets.
    MappedName map(const std::wstring& name, bool folder);

private:
    // One part of a path given so far, below the part numbered `parent` (0: the target).
    struct Key {
        std::size_t parent;
        // Folded, so that names that differ only by letter case meet.
        std::wstring part;

        bool operator==(const Key& other) const {
            return parent == other.parent && part == other.part;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Given {
        // This part's number, the parent of the parts below it.
        std::size_t number;
        bool folder;
        // The part as first given: later names that differ only by letter case take it too, so
        // that both builds put them in one folder, as Windows does.
        std::wstring part;
    };

    // The UTF-16 units a path below the target may take, its separators included.
    std::size_t room = longestPath;
    // A node per folder or file given: memory in proportion to the names, however deep.
    std::unordered_map<Key, Given, KeyHash> given;
};

} // namespace KAV
