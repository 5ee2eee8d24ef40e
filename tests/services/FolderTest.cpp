/*
 * Checks how a path is split into directory, file name and base name, purely as text and without
 * touching the disk. One table covers ordinary and odd paths, and a second covers paths longer
 * than the fixed buffers, where the cut comes before the split. Single tests add what happens to a
 * string that already has a text and to a character that straddles the cut.
 */
#include "services/Folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KAV::Folder;
using KAV::String;

struct FolderCase {
    const char* name;
    const wchar_t* path;
    const wchar_t* directory;
    const wchar_t* fileName;
    const wchar_t* baseName;
};

std::wstring directoryOf(const Folder& folder) {
    String directory;
    folder.getDirectory(directory);
    // Relies on getDirectory setting a text even when the directory is empty, since a std::wstring
    // cannot be built from null.
    return directory.getText();
}

class FolderSplit : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderSplit, GivesItsParts) {
    const FolderCase& example = GetParam();
    Folder folder(example.path);
    EXPECT_EQ(directoryOf(folder), example.directory);
    EXPECT_STREQ(folder.getFileName(), example.fileName);
    EXPECT_STREQ(folder.getBaseName(), example.baseName);
}

const FolderCase folderCases[] = {
    {"TwoDots", L"D:\\Data\\Archive.old.zip", L"D:\\Data", L"Archive.old.zip", L"Archive.old"},
    {"NoBackslash", L"readme", L"", L"readme", L"readme"},
    {"DriveRoot", L"D:\\a.zip", L"D:", L"a.zip", L"a"},
    {"DotInFolderOnly", L"C:\\dir.x\\file", L"C:\\dir.x", L"file", L"file"},
    {"TrailingBackslash", L"D:\\Data\\", L"D:\\Data", L"", L""},
    {"LeadingBackslash", L"\\a.zip", L"", L"a.zip", L"a"},
    {"DotFile", L"C:\\.profile", L"C:", L".profile", L""},
    {"TrailingDot", L"C:\\a.", L"C:", L"a.", L"a"},
    {"ForwardSlashIsOrdinary", L"C:/x/y.zip", L"", L"C:/x/y.zip", L"C:/x/y"},
    {"UncPath", L"\\\\server\\share\\a.zip", L"\\\\server\\share", L"a.zip", L"a"},
    {"Empty", L"", L"", L"", L""},
    {"Null", nullptr, L"", L"", L""},
};

INSTANTIATE_TEST_SUITE_P(Paths, FolderSplit, testing::ValuesIn(folderCases),
                         [](const testing::TestParamInfo<FolderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Folder, GetDirectoryReplacesTheStringsText) {
    Folder folder(L"readme");
    // The old text shows that an empty directory really overwrites the string instead of leaving
    // it alone.
    String directory(L"previous");
    folder.getDirectory(directory);
    ASSERT_NE(directory.getText(), nullptr);
    EXPECT_STREQ(directory.getText(), L"");
    EXPECT_EQ(directory.getLength(), 0);
}

// One place of the buffer goes to the terminator.
constexpr int pathLimit = Folder::pathCapacity - 1;

// Paths longer than the buffers are cut to their first 259 characters, never past them.
struct LongPathCase {
    const char* name;
    std::wstring path;
    std::wstring directory;
    std::wstring fileName;
};

class FolderLongPath : public testing::TestWithParam<LongPathCase> {};

TEST_P(FolderLongPath, IsCutSafely) {
    const LongPathCase& example = GetParam();
    Folder folder(example.path.c_str());
    EXPECT_EQ(directoryOf(folder), example.directory);
    EXPECT_EQ(folder.getFileName(), example.fileName);
}

// Has 3 + 200 = 203 characters. It must stand before the table that uses it, because globals in
// one source file are initialised from top to bottom.
const std::wstring longFolder = L"C:\\" + std::wstring(200, L'd');

// In NameAfterFolderCut the folder and its backslash take 204 of the 259 characters, so 55 of the
// 100 name characters remain. In BackslashBeyondTheCut the backslash is the 301st character and is
// already gone when the path is split, so everything left is file name.
const LongPathCase longPathCases[] = {
    {"ExactlyTheLimit", std::wstring(pathLimit, L'n'), L"", std::wstring(pathLimit, L'n')},
    {"NameCut", std::wstring(400, L'n'), L"", std::wstring(pathLimit, L'n')},
    {"NameAfterFolderCut", longFolder + L"\\" + std::wstring(100, L'n'), longFolder,
     std::wstring(pathLimit - longFolder.size() - 1, L'n')},
    {"BackslashBeyondTheCut", std::wstring(300, L'n') + L"\\x.zip", L"",
     std::wstring(pathLimit, L'n')},
};

INSTANTIATE_TEST_SUITE_P(Paths, FolderLongPath, testing::ValuesIn(longPathCases),
                         [](const testing::TestParamInfo<LongPathCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Folder, CutKeepsSurrogatePairsWhole) {
    if constexpr (sizeof(wchar_t) == 2) {
        // Leaves room for one more unit, but the next character needs two in UTF-16. Half a pair
        // would not be valid text, so both halves are dropped and 258 characters remain.
        std::wstring path(pathLimit - 1, L'n');
        path += L"\U0001F600.zip";
        Folder folder(path.c_str());
        EXPECT_EQ(folder.getFileName(), std::wstring(pathLimit - 1, L'n'));
    } else {
        GTEST_SKIP() << "wide characters hold whole code points here";
    }
}

} // namespace
