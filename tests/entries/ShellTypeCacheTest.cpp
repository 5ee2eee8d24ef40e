// The per-scan cache of the shell's answers: every name gets what the shell itself gives that
// name, whether the cache asked the shell or answered from an earlier name.
#include "entries/ShellTypeCache.h"

#include "tests/entries/ShellAnswers.h"
#include "entries/SystemImageList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ZipTesting::shellIconIndex;
using ZipTesting::shellTypeName;

// In this order through one cache: names of each shape, each followed by a name that the cache
// may answer from it.
const wchar_t* const fileNames[] = {
    L"a.TXT",        L"a.txt",     L"b.txt",     L".bashrc", L"x.bashrc",
    L"noext",        L"README",    L"x.tar.gz",  L"y.gz",    L"name.with space",
    L"b.with space", L"trailing.", L"two..dots", L"x.zip",   L"\u00e9t\u00e9.doc",
};

TEST(ShellTypeCacheTest, GivesEachFileTheShellsOwnTypeNameAndIcon) {
    KAV::SystemImageList images(SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    KAV::ShellTypeCache types(&images);
    for (const wchar_t* name : fileNames) {
        KAV::EntryRow row;
        types.describeFile(name, row);
        ASSERT_NE(row.type, nullptr) << testing::PrintToString(name);
        EXPECT_EQ(row.type->name, shellTypeName(name)) << testing::PrintToString(name);
        EXPECT_EQ(row.type->sortKey, KAV::makeSortKey(row.type->name.c_str()));
        EXPECT_EQ(row.iconIndex, shellIconIndex(name, FILE_ATTRIBUTE_NORMAL))
            << testing::PrintToString(name);
    }
}

TEST(ShellTypeCacheTest, GivesEachFolderTheFolderTypeAndTheShellsFolderIcon) {
    KAV::SystemImageList images(SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    KAV::ShellTypeCache types(&images);
    for (const wchar_t* name : {L"a/", L"a/b/", L"notes.v2/", L"x.zip/", L"x.zip/"}) {
        KAV::EntryRow row;
        types.describeFolder(name, row);
        ASSERT_NE(row.type, nullptr);
        EXPECT_EQ(row.type->name, L"File Folder");
        EXPECT_EQ(row.iconIndex, shellIconIndex(name, FILE_ATTRIBUTE_DIRECTORY))
            << testing::PrintToString(name);
    }
}

TEST(ShellTypeCacheTest, TakesTheTextAfterTheLastSlashAsTheNamesLastComponent) {
    EXPECT_STREQ(KAV::lastNameComponent(L"a/b/readme.txt"), L"readme.txt");
    EXPECT_STREQ(KAV::lastNameComponent(L"notes.v2/CHANGES"), L"CHANGES");
    EXPECT_STREQ(KAV::lastNameComponent(L"README"), L"README");
    EXPECT_STREQ(KAV::lastNameComponent(L"a/b/"), L"");
}

} // namespace
