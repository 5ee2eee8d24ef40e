/*
 * Reads version information through FileVersion and compares it with what the test program's own
 * resource holds, so the expected texts must change together with that resource. A second group
 * opens files that give no version information and expects every value to stay unset, while the
 * path is still reported. The tests keep three results apart: a text, an empty text and no text at
 * all. Queries that find nothing must also leave the caller's string as it was.
 */
#include "services/FileVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace KAV::Test {
namespace {

using Field = FileVersion::Field;

std::wstring ownPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// A module beside the test program that carries no version resource.
std::wstring plainModulePath() {
    const std::wstring own = ownPath();
    // The + 1 keeps the backslash. Without any backslash, npos + 1 wraps round to 0 and only the
    // module's name remains.
    return own.substr(0, own.rfind(L'\\') + 1) + L"plain-module.dll";
}

// Building a std::wstring from null is undefined, so an unset value gets a marker of its own. That
// also keeps it apart from an empty text, such as the PrivateBuild value below.
std::wstring textOf(const String& string) {
    return string.getText() != nullptr ? string.getText() : L"<unset>";
}

struct ValueCase {
    Field field;
    const wchar_t* key;
    const wchar_t* value;
};

// What the test program's own resource gives, field by field.
const ValueCase ownValues[] = {
    {FileVersion::comments, L"Comments", L"Second comments"},
    {FileVersion::companyName, L"CompanyName", L"Veltrana Japan"},
    {FileVersion::fileDescription, L"FileDescription", L"Service tests"},
    {FileVersion::fileVersion, L"FileVersion", L"1.2.3.4"},
    {FileVersion::internalName, L"InternalName", L"services"},
    {FileVersion::legalCopyright, L"LegalCopyRight", L"Copyright Veltrana"},
    {FileVersion::legalTrademarks, L"LegalTrademarks", L"None"},
    {FileVersion::originalFilename, L"OriginalFilename", L"services-tests.exe"},
    {FileVersion::productName, L"ProductName", L"Only the second"},
    {FileVersion::productVersion, L"ProductVersion", L"5.6.7.8"},
    {FileVersion::privateBuild, L"PrivateBuild", L""},
    {FileVersion::specialBuild, L"SpecialBuild", L"Special 7"},
};

TEST(FileVersionTest, ReadsTheOwnProgramsTwelveTexts) {
    // A null path stands for the running program, as the file name check on the next line shows.
    FileVersion version(nullptr);
    EXPECT_EQ(textOf(version.getFileName()), ownPath());
    EXPECT_EQ(textOf(version.getBaseName()), L"services-tests");
    // Makes the table keep pace with the fields: a field added without a row here fails the test
    // instead of going unchecked.
    ASSERT_EQ(std::size(ownValues), static_cast<std::size_t>(FileVersion::fieldCount));
    for (const ValueCase& expected : ownValues) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(expected.key)));
        EXPECT_STREQ(FileVersion::getKey(expected.field), expected.key);
        EXPECT_EQ(textOf(version.getValue(expected.field)), expected.value);
    }
}

TEST(FileVersionTest, FindsTheTranslationsInResourceOrder) {
    FileVersion version(ownPath().c_str());
    // Asserted before indexing, because the pointer is null when there are no translations.
    ASSERT_EQ(version.getTranslationCount(), 2u);
    const FileVersion::Translation* translations = version.getTranslations();
    EXPECT_EQ(translations[0].language, 0x0411);
    EXPECT_EQ(translations[0].codePage, 0x04B0);
    EXPECT_EQ(translations[1].language, 0x0409);
    EXPECT_EQ(translations[1].codePage, 0x04B0);
}

TEST(FileVersionTest, QueryStringTakesTheFirstTranslationWithAText) {
    FileVersion version(nullptr);
    // Filled beforehand, so the checks show that a successful query replaces the old text.
    String out(L"kept");
    EXPECT_TRUE(version.queryString(L"CompanyName", out));
    EXPECT_EQ(textOf(out), L"Veltrana Japan");
    EXPECT_TRUE(version.queryString(L"Comments", out));
    EXPECT_EQ(textOf(out), L"Second comments");
}

// PrivateBuild is the special case: getValue gives an empty text for it, yet the query reports
// failure, so an empty text counts as none here. An unknown key, a very long key and a null key
// fail in the same way. One string goes through all four calls and must still hold its first text
// at the end.
TEST(FileVersionTest, QueryStringOfAKeyNoTranslationGivesLeavesTheOutput) {
    FileVersion version(nullptr);
    String out(L"kept");
    EXPECT_FALSE(version.queryString(L"NoSuchKey", out));
    EXPECT_FALSE(version.queryString(L"PrivateBuild", out));
    EXPECT_FALSE(version.queryString(std::wstring(1100, L'k').c_str(), out));
    EXPECT_FALSE(version.queryString(nullptr, out));
    EXPECT_EQ(textOf(out), L"kept");
}

struct NoVersionCase {
    const char* name;
    // Owns its text, because two of the paths are put together at run time and a pointer into a
    // temporary would dangle.
    std::wstring path;
    const wchar_t* baseName;
};

class FileVersionWithout : public testing::TestWithParam<NoVersionCase> {};

TEST_P(FileVersionWithout, LeavesEveryValueUnset) {
    FileVersion version(GetParam().path.c_str());
    // The path is given back as it came in, even when no such file exists.
    EXPECT_EQ(textOf(version.getFileName()), GetParam().path);
    EXPECT_EQ(textOf(version.getBaseName()), GetParam().baseName);
    for (int field = 0; field < FileVersion::fieldCount; ++field) {
        EXPECT_EQ(version.getValue(static_cast<Field>(field)).getText(), nullptr) << field;
    }
    EXPECT_EQ(version.getTranslations(), nullptr);
    EXPECT_EQ(version.getTranslationCount(), 0u);
    String out(L"kept");
    EXPECT_FALSE(version.queryString(L"CompanyName", out));
    EXPECT_EQ(textOf(out), L"kept");
}

// Only the last extension is removed, so archive.tar.gz gives archive.tar. A name of 300
// characters is too long to split, which leaves the base name empty but still set, while the full
// path is kept.
INSTANTIATE_TEST_SUITE_P(
    Files, FileVersionWithout,
    testing::Values(NoVersionCase{"ModuleWithoutResource", plainModulePath(), L"plain-module"},
                    NoVersionCase{"MissingFile", L"C:\\nowhere\\archive.tar.gz", L"archive.tar"},
                    NoVersionCase{"NameTooLongToSplit",
                                  L"C:\\nowhere\\" + std::wstring(300, L'x') + L".exe", L""}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace KAV::Test
