// Names that try to leave the target or that Windows refuses, mapped to what lands on disk.
#include "extract/SafeNameMapper.h"

#include <cstdint>
#include <cwchar>
#include <gtest/gtest.h>

namespace {

using KAV::MappedName;
using KAV::SafeNameMapper;

// A name as an archive gives it, the joined path it must become, and whether the mapper has to
// list a change for it.
struct NameCase {
    const wchar_t* name;
    const wchar_t* path;
    bool changed;
};

// Dropping "." and turning backslashes into slashes does not count as a change. ".." is dropped,
// not resolved: "a/../../x" gives "a/x". Device names are recognised in any case, by what stands
// before the first dot and with trailing spaces ignored, so "nul.tar.gz" and "con .txt" get an
// underscore but "COM10" does not.
const NameCase nameCases[] = {
    {L"plain/name.txt", L"plain/name.txt", false},
    {L"./a/./b", L"a/b", false},
    {L"a\\b\\c.txt", L"a/b/c.txt", false},
    {L"../x", L"x", true},
    {L"a/../../x", L"a/x", true},
    {L"a/..", L"a", true},
    {L"/etc/x", L"etc/x", true},
    {L"C:\\x", L"x", true},
    {L"C:x", L"x", true},
    {L"c:/d/e", L"d/e", true},
    {L"\\\\host\\share\\x", L"host/share/x", true},
    {L"\\\\?\\C:\\y", L"y", true},
    {L"//?/UNC/host/z", L"UNC/host/z", true},
    {L"\\\\.\\PhysicalDrive0", L"PhysicalDrive0", true},
    {L"a.txt:stream", L"a.txt_stream", true},
    {L"a/b:c/d", L"a/b_c/d", true},
    {L"CON", L"_CON", true},
    {L"aux.txt", L"_aux.txt", true},
    {L"nul.tar.gz", L"_nul.tar.gz", true},
    {L"Com1.log", L"_Com1.log", true},
    {L"lpt9", L"_lpt9", true},
    {L"prn/inside.txt", L"_prn/inside.txt", true},
    {L"con .txt", L"_con .txt", true},
    {L"COM10", L"COM10", false},
    {L"CONSOLE.txt", L"CONSOLE.txt", false},
    {L"x. ", L"x__", true},
    {L"folder./file", L"folder_/file", true},
    {L"...", L"___", true},
    {L"q<u>e|s?t*i\"o.txt", L"q_u_e_s_t_i_o.txt", true},
    {L"tab\there\x1B[2J", L"tab_here_[2J", true},
};

TEST(SafeNameMapper, MapsEachNameToAPathInsideTheTarget) {
    for (const auto& nameCase : nameCases) {
        // A new mapper for each row, because it remembers the paths it gave out: "../x" and "C:x"
        // both become "x" and would collide.
        SafeNameMapper mapper;
        MappedName mapped = mapper.map(nameCase.name, false);
        EXPECT_EQ(mapped.relativePath(), nameCase.path)
            << "for " << testing::PrintToString(nameCase.name);
        EXPECT_EQ(!mapped.changes.empty(), nameCase.changed)
            << "for " << testing::PrintToString(nameCase.name);
        EXPECT_EQ(mapped.collision, MappedName::Collision::none);
    }
}

// An empty list of parts is how the mapper says there is nothing to write; the target folder
// itself is never the result.
TEST(SafeNameMapper, NamesWithNothingLeftGiveNoPath) {
    for (const wchar_t* name : {L"", L"/", L"..", L"../..", L"C:", L"\\\\?\\", L"./"}) {
        SafeNameMapper mapper;
        EXPECT_TRUE(mapper.map(name, false).parts.empty()) << testing::PrintToString(name);
    }
}

// The length of a name part as Windows counts it, in UTF-16 units.
std::size_t utf16Length(const std::wstring& text) {
    std::size_t units = 0;
    for ([[maybe_unused]] wchar_t unit : text) {
#if WCHAR_MAX > 0xFFFF
        // With a 32-bit wchar_t one element can hold a character above U+FFFF, which takes two
        // units in UTF-16. With a 16-bit one each element already is a unit, so U+1F600 counts 2
        // on both.
        units += static_cast<std::uint32_t>(unit) > 0xFFFF ? 2 : 1;
#else
        ++units;
#endif
    }
    return units;
}

// The limit is 255 units for one part, not for the path, so "dir/" costs nothing. With an
// extension the stem gives way: 251 + 4. Without one the end is cut.
TEST(SafeNameMapper, ShortensLongPartsKeepingTheirExtension) {
    SafeNameMapper mapper;
    MappedName withExtension = mapper.map(L"dir/" + std::wstring(300, L'p') + L".txt", false);
    ASSERT_EQ(withExtension.parts.size(), 2u);
    EXPECT_EQ(withExtension.parts[1], std::wstring(251, L'p') + L".txt");

    MappedName without = mapper.map(std::wstring(300, L'q'), false);
    EXPECT_EQ(without.parts[0], std::wstring(255, L'q'));

    // An "extension" longer than any real one is cut like the rest.
    MappedName longExtension = mapper.map(L"r." + std::wstring(300, L's'), false);
    // "r." takes 2 units and leaves 253 for the rest.
    EXPECT_EQ(longExtension.parts[0], L"r." + std::wstring(253, L's'));
    EXPECT_EQ(longExtension.changes.size(), 1u);
}

// A second file of one name, as the shell names it: the number before the extension.
TEST(SafeNameMapper, NumberedNamesTakeTheNumberBeforeTheExtension) {
    struct NumberedCase {
        std::wstring part;
        unsigned number;
        std::wstring numbered;
    };
    const NumberedCase cases[] = {
        {L"a.txt", 2, L"a (2).txt"},
        {L"archive.tar.gz", 3, L"archive.tar (3).gz"},
        {L"README", 2, L"README (2)"},
        {L".bashrc", 2, L".bashrc (2)"},
        {L"r." + std::wstring(40, L's'), 2, L"r." + std::wstring(40, L's') + L" (2)"},
        {std::wstring(251, L'p') + L".txt", 12, std::wstring(246, L'p') + L" (12).txt"},
        {std::wstring(255, L'q'), 2, std::wstring(251, L'q') + L" (2)"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(KAV::numberedName(example.part, example.number), example.numbered)
            << "for " << testing::PrintToString(example.part);
    }
}

TEST(SafeNameMapper, ShortensNeverBetweenTheHalvesOfACharacter) {
    // 200 characters beyond the basic plane: 400 UTF-16 units.
    std::wstring smiles;
    for (int count = 0; count < 200; ++count) {
        smiles += L"\U0001F600";
    }
    SafeNameMapper mapper;
    std::wstring part = mapper.map(smiles, false).parts.at(0);
    // The limit of 255 is odd and each character takes two units, so 127 whole characters, 254
    // units, are the best possible fit.
    EXPECT_LE(utf16Length(part), SafeNameMapper::longestPart);
    EXPECT_GE(utf16Length(part), SafeNameMapper::longestPart - 1);
    EXPECT_EQ(smiles.compare(0, part.size(), part), 0);
    // Units from D800 to DBFF are the first half of a pair; one at the end would mean that its
    // second half was cut off.
    EXPECT_FALSE(part.back() >= 0xD800 && part.back() <= 0xDBFF);
}

// Parts where one rule would undo another: the result holds for every rule.
TEST(SafeNameMapper, NoRuleUndoesAnother) {
    struct LongCase {
        std::wstring name;
        std::wstring path;
    };
    const std::wstring spaces(248, L' ');
    const LongCase cases[] = {
        // The extraction fuzz target's input: the device name's "_" makes 256 characters, and
        // shortening them leaves a trailing space.
        {L"CON." + std::wstring(249, L'a') + L" b", L"_CON." + std::wstring(249, L'a') + L"_"},
        {L"lpt1." + std::wstring(248, L'd') + L"  e", L"_lpt1." + std::wstring(248, L'd') + L"_"},
        // Shortening makes a device name ("CON" and spaces before the dot), whose "_" is then
        // shortened again.
        {L"CON" + spaces + L"x" + std::wstring(60, L' ') + L"y.txt",
         L"_CON" + std::wstring(247, L' ') + L".txt"},
    };
    for (const LongCase& example : cases) {
        SafeNameMapper mapper;
        MappedName mapped = mapper.map(example.name, false);
        ASSERT_EQ(mapped.parts.size(), 1u);
        EXPECT_EQ(mapped.parts[0], example.path) << testing::PrintToString(example.name);
        EXPECT_LE(utf16Length(mapped.parts[0]), SafeNameMapper::longestPart);
        EXPECT_EQ(mapper.map(mapped.parts[0], false).collision, MappedName::Collision::sameFile)
            << "a mapped part maps to itself";
    }
}

// "a/" `depth` times: the folders of a deep name.
std::wstring folders(std::size_t depth) {
    std::wstring name;
    for (std::size_t level = 0; level < depth; ++level) {
        name += L"a/";
    }
    return name;
}

TEST(SafeNameMapper, TakesDeepNamesUpToTheLongestPathWindowsTakes) {
    // The longest name a record holds: 32,767 folders deep, 65,535 characters.
    SafeNameMapper mapper;
    MappedName deepest = mapper.map(folders(32767) + L"z", false);
    EXPECT_EQ(deepest.parts.size(), 32768u);
    EXPECT_NE(deepest.refusal.find(L"too long for Windows"), std::wstring::npos);
    EXPECT_EQ(deepest.collision, MappedName::Collision::none);
    // A refused path is not recorded: its folders are still free for a file.
    EXPECT_EQ(mapper.map(L"a", false).collision, MappedName::Collision::none);

    // Folders given again below a deep path, and a file there twice.
    SafeNameMapper deep;
    const std::wstring name = folders(10000) + L"z";
    EXPECT_TRUE(deep.map(name, false).refusal.empty());
    EXPECT_EQ(deep.map(name, false).collision, MappedName::Collision::sameFile);
    EXPECT_EQ(deep.map(folders(10000) + L"Z/y", false).collision, MappedName::Collision::conflict);
    MappedName beside = deep.map(folders(10000) + L"y", false);
    EXPECT_EQ(beside.collision, MappedName::Collision::none);
    EXPECT_EQ(beside.parts.size(), 10001u);
}

TEST(SafeNameMapper, RefusesAPathThatMakesTheWholeLongerThanWindowsTakes) {
    // Below a target of 10 characters: 8 for the longest prefix, 1 separator.
    const std::wstring target = L"C:\target";
    const std::size_t room = SafeNameMapper::longestPath - 8 - target.size() - 1;
    const std::wstring above = folders((room - 200) / 2);
    for (std::size_t length : {room - 1, room, room + 1, room + 2}) {
        SafeNameMapper mapper(target);
        std::wstring name = above + std::wstring(length - above.size(), L'f');
        MappedName mapped = mapper.map(name, false);
        EXPECT_EQ(mapped.refusal.empty(), length <= room) << length;
        EXPECT_EQ(mapped.relativePath(), name);
    }
    SafeNameMapper anywhere;
    EXPECT_TRUE(
        anywhere.map(above + std::wstring(room + 2 - above.size(), L'f'), false).refusal.empty());
}

TEST(SafeNameMapper, FindsFilesThatLandOnOnePath) {
    SafeNameMapper mapper;
    EXPECT_EQ(mapper.map(L"Docs/A.txt", false).collision, MappedName::Collision::none);
    MappedName byCase = mapper.map(L"docs/a.TXT", false);
    EXPECT_EQ(byCase.collision, MappedName::Collision::sameFile);
    // The later name comes back in the spelling of the first, so both lead to one file also where
    // the file system tells case apart.
    EXPECT_EQ(byCase.relativePath(), L"Docs/A.txt");

    // Names are compared after mapping: "CON" has become "_CON", which "_con" then meets.
    EXPECT_EQ(mapper.map(L"CON", false).collision, MappedName::Collision::none);
    EXPECT_EQ(mapper.map(L"_con", false).collision, MappedName::Collision::sameFile);
    EXPECT_EQ(mapper.map(L"dir/x:y", false).collision, MappedName::Collision::none);
    EXPECT_EQ(mapper.map(L"DIR/X_Y", false).collision, MappedName::Collision::sameFile);
    // Case is ignored beyond ASCII too, here for Latin and Cyrillic letters.
    EXPECT_EQ(mapper.map(L"\u00C4rger", false).collision, MappedName::Collision::none);
    EXPECT_EQ(mapper.map(L"\u00E4RGER", false).collision, MappedName::Collision::sameFile);
    EXPECT_EQ(mapper.map(L"\u0416\u0401", false).collision, MappedName::Collision::none);
    EXPECT_EQ(mapper.map(L"\u0436\u0451", false).collision, MappedName::Collision::sameFile);
}

// Folders may come up again and again without colliding; only files clash with each other. A later
// spelling is led into the folder first seen, while the parts below it keep their own.
TEST(SafeNameMapper, PutsFoldersThatDifferByCaseInTheFirstOne) {
    SafeNameMapper mapper;
    mapper.map(L"Docs/", true);
    MappedName later = mapper.map(L"DOCS/sub/b.txt", false);
    EXPECT_EQ(later.collision, MappedName::Collision::none);
    EXPECT_EQ(later.relativePath(), L"Docs/sub/b.txt");
    EXPECT_EQ(mapper.map(L"docs/", true).collision, MappedName::Collision::none);
}

// A path is either a file or a folder for the mapper's whole life. The clash is found both ways: a
// file where a folder is needed, and a file named like a folder that exists only because "d/e.txt"
// implied it.
TEST(SafeNameMapper, FindsAFileWhereAFolderIsOrIsNeeded) {
    SafeNameMapper mapper;
    mapper.map(L"f", false);
    EXPECT_EQ(mapper.map(L"F/g.txt", false).collision, MappedName::Collision::conflict);
    EXPECT_EQ(mapper.map(L"f/", true).collision, MappedName::Collision::conflict);
    mapper.map(L"d/e.txt", false);
    EXPECT_EQ(mapper.map(L"D", false).collision, MappedName::Collision::conflict);
}

} // namespace
