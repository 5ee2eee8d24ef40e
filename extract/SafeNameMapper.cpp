#include "extract/SafeNameMapper.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace KAV {

namespace {

const wchar_t* const deviceNames[] = {
    L"CON",       L"PRN",       L"AUX",       L"NUL",       L"COM1",      L"COM2",
    L"COM3",      L"COM4",      L"COM5",      L"COM6",      L"COM7",      L"COM8",
    L"COM9",      L"LPT1",      L"LPT2",      L"LPT3",      L"LPT4",      L"LPT5",
    L"LPT6",      L"LPT7",      L"LPT8",      L"LPT9",      L"COM\u00B9", L"COM\u00B2",
    L"COM\u00B3", L"LPT\u00B9", L"LPT\u00B2", L"LPT\u00B3", L"CONIN$",    L"CONOUT$",
};

// The longest extension a shortened part keeps, in UTF-16 units.
constexpr std::size_t longestKeptExtension = 32;
constexpr wchar_t replacement = L'_';

bool isSeparator(wchar_t unit) {
    return unit == L'/' || unit == L'\\';
}

bool isForbidden(wchar_t unit) {
    return unit < 0x20 || unit == 0x7F || std::wcschr(L"<>:\"|?*", unit) != nullptr;
}

bool isTrailingTrimmed(wchar_t unit) {
    return unit == L'.' || unit == L' ';
}

// The UTF-16 units a character takes: two above the basic plane (wide text is UTF-32 natively).
std::size_t utf16Units([[maybe_unused]] wchar_t unit) {
#if WCHAR_MAX > 0xFFFF
    return static_cast<std::uint32_t>(unit) > 0xFFFF ? 2 : 1;
#else
    return 1;
#endif
}

std::size_t utf16Length(const std::wstring& text, std::size_t end) {
    std::size_t units = 0;
    for (std::size_t index = 0; index < end; ++index) {
        units += utf16Units(text[index]);
    }
    return units;
}

bool isHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Upper case as Windows compares names, for the letters of the common scripts; the same table in
// both builds, whatever the locale.
wchar_t foldCase(wchar_t unit) {
    if ((unit >= L'a' && unit <= L'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7) ||
        (unit >= 0x3B1 && unit <= 0x3C9 && unit != 0x3C2) || (unit >= 0x430 && unit <= 0x44F)) {
        return static_cast<wchar_t>(unit - 0x20);
    }
    if (unit >= 0x450 && unit <= 0x45F) {
        return static_cast<wchar_t>(unit - 0x50);
    }
    if (unit >= 0x100 && unit <= 0x17F && unit != 0x130 && unit != 0x131 && unit != 0x138 &&
        unit != 0x149 && unit != 0x17F) {
        // Latin Extended-A pairs capitals and small letters as even and odd, with a shift in the
        // middle of the block.
        bool oddCapitals = (unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E);
        bool small = oddCapitals ? (unit % 2 == 0) : (unit % 2 == 1);
        return small ? static_cast<wchar_t>(unit - 1) : unit;
    }
    return unit;
}

std::wstring folded(const std::wstring& text) {
    std::wstring result(text);
    std::transform(result.begin(), result.end(), result.begin(), foldCase);
    return result;
}

bool isDeviceName(const std::wstring& part) {
    // The name before the first dot, with spaces before the dot ignored, as Windows reads it.
    std::wstring base = part.substr(0, part.find(L'.'));
    while (!base.empty() && base.back() == L' ') {
        base.pop_back();
    }
    base = folded(base);
    return std::any_of(std::begin(deviceNames), std::end(deviceNames),
                       [&](const wchar_t* device) { return base == device; });
}

// Strips what makes a name absolute: "\\?\" and "\\.\", a drive letter, leading separators.
std::wstring relativeName(const std::wstring& name, std::vector<std::wstring>& changes) {
    std::size_t start = 0;
    if (name.size() >= 4 && isSeparator(name[0]) && isSeparator(name[1]) &&
        (name[2] == L'?' || name[2] == L'.') && isSeparator(name[3])) {
        start = 4;
    }
    // A drive letter may follow the prefix or separators that come before it.
    std::size_t letter = start;
    while (letter < name.size() && isSeparator(name[letter])) {
        ++letter;
    }
    if (letter + 1 < name.size() && name[letter + 1] == L':' && std::iswalpha(name[letter]) &&
        name[letter] < 0x80) {
        start = letter + 2;
    }
    while (start < name.size() && isSeparator(name[start])) {
        ++start;
    }
    if (start > 0) {
        changes.push_back(L"absolute path made relative");
    }
    return name.substr(start);
}

// Where a part's extension starts: at its last dot, unless the dot opens the part or the
// extension is too long to keep; else at its end.
std::size_t extensionStart(const std::wstring& part) {
    std::size_t dot = part.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0 &&
        utf16Length(part, part.size()) - utf16Length(part, dot) <= longestKeptExtension) {
        return dot;
    }
    return part.size();
}

// The start of the text that fits in `room` UTF-16 units, never cut between two halves of a
// character.
std::wstring cutTo(const std::wstring& text, std::size_t room) {
    std::size_t end = 0;
    std::size_t units = 0;
    while (end < text.size() && units + utf16Units(text[end]) <= room) {
        units += utf16Units(text[end]);
        ++end;
    }
    if (end > 0 && isHighSurrogate(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

// Shortens a part to the longest length, keeping its extension.
std::wstring shortened(const std::wstring& part) {
    const std::wstring extension = part.substr(extensionStart(part));
    return cutTo(part, SafeNameMapper::longestPart - utf16Length(extension, extension.size())) +
           extension;
}

void noteChange(std::vector<std::wstring>& changes, std::wstring change) {
    if (std::find(changes.begin(), changes.end(), change) == changes.end()) {
        changes.push_back(std::move(change));
    }
}

// The rules for one name part, once over; `changes` says what was changed.
void applyPartRules(std::wstring& part, std::vector<std::wstring>& changes) {
    if (std::any_of(part.begin(), part.end(), isForbidden)) {
        std::replace_if(part.begin(), part.end(), isForbidden, replacement);
        noteChange(changes, L"characters Windows does not take replaced with \"_\"");
    }
    if (utf16Length(part, part.size()) > SafeNameMapper::longestPart) {
        part = shortened(part);
        noteChange(changes, L"name part longer than 255 characters shortened");
    }
    // Windows drops trailing dots and spaces; they are kept as "_" so that "x." and "x" differ.
    if (isTrailingTrimmed(part.back())) {
        for (auto unit = part.rbegin(); unit != part.rend() && isTrailingTrimmed(*unit); ++unit) {
            *unit = replacement;
        }
        noteChange(changes, L"trailing dots and spaces replaced with \"_\"");
    }
    if (isDeviceName(part)) {
        noteChange(changes, L"device name \"" + part + L"\" renamed");
        part.insert(part.begin(), replacement);
    }
}

// One name part in a form Windows takes. A rule can undo an earlier one (a device name's "_" can
// make the part too long, and shortening it can leave a trailing space), so the rules run again
// until the part no longer changes: the second round changes at most the end, and the third none.
std::wstring safePart(std::wstring part, std::vector<std::wstring>& changes) {
    std::wstring before;
    do {
        before = part;
        applyPartRules(part, changes);
    } while (part != before);
    return part;
}

} // namespace

std::wstring numberedName(const std::wstring& part, unsigned number) {
    const std::size_t split = extensionStart(part);
    const std::wstring added = L" (" + std::to_wstring(number) + L")" + part.substr(split);
    const std::size_t room = SafeNameMapper::longestPart - utf16Length(added, added.size());
    return cutTo(part.substr(0, split), room) + added;
}

std::wstring MappedName::relativePath() const {
    std::wstring path;
    for (const auto& part : parts) {
        if (!path.empty()) {
            path += L'/';
        }
        path += part;
    }
    return path;
}

std::size_t SafeNameMapper::KeyHash::operator()(const Key& key) const {
    return std::hash<std::wstring>()(key.part) * 31 + key.parent;
}

SafeNameMapper::SafeNameMapper(const std::wstring& target) {
    // The longest prefix the system may add ("\\?\UNC\" for a share), and the separator after
    // the target.
    constexpr std::size_t longestPrefix = 8;
    std::size_t taken = longestPrefix + utf16Length(target, target.size()) + 1;
    room = taken < longestPath ? longestPath - taken : 0;
}

MappedName SafeNameMapper::map(const std::wstring& name, bool folder) {
    MappedName mapped;
    std::wstring relative = relativeName(name, mapped.changes);
    bool parentRemoved = false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = start;
        while (end < relative.size() && !isSeparator(relative[end])) {
            ++end;
        }
        std::wstring part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == L".") {
            continue;
        }
        if (part == L"..") {
            parentRemoved = true;
            continue;
        }
        mapped.parts.push_back(safePart(part, mapped.changes));
    }
    if (parentRemoved) {
        mapped.changes.push_back(L"\"..\" removed");
    }
    if (mapped.parts.empty()) {
        return mapped;
    }
    std::size_t length = mapped.parts.size() - 1;
    for (const auto& part : mapped.parts) {
        length += utf16Length(part, part.size());
    }
    if (length > room) {
        mapped.refusal = L"the path is too long for Windows (" + std::to_wstring(length) +
                         L" characters below the folder, where " + std::to_wstring(room) + L" fit)";
        return mapped;
    }
    // Each folder on the way may be given again; a file may be given only once, and never where a
    // folder is or is needed.
    std::size_t parent = 0;
    for (std::size_t index = 0; index < mapped.parts.size(); ++index) {
        bool needsFolder = folder || index + 1 < mapped.parts.size();
        auto [place, added] =
            given.emplace(Key{parent, folded(mapped.parts[index])},
                          Given{given.size() + 1, needsFolder, mapped.parts[index]});
        parent = place->second.number;
        if (added) {
            continue;
        }
        mapped.parts[index] = place->second.part;
        if (needsFolder != place->second.folder) {
            mapped.collision = MappedName::Collision::conflict;
            return mapped;
        }
        if (!needsFolder) {
            mapped.collision = MappedName::Collision::sameFile;
        }
    }
    return mapped;
}

} // namespace KAV
