/*
 * Runs Profile against the real registry and checks both what it returns and what it leaves
 * stored. Each test works below one program key that TestKey clears beforehand and afterwards.
 * Values are planted or read back raw through TestKey, so a mistake made alike in saving and
 * loading cannot cancel itself out. Where a load may complain on screen, a MessageBoxWatcher is
 * made just before the call, and finish() then tells whether a box came up and what it said.
 * Buffers and geometry start with known contents, which shows what a refused load leaves in them.
 */
#include "services/Profile.h"
#include "tests/services/MessageBoxWatcher.h"
#include "tests/services/TestKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace KAV::Test {
namespace {

const wchar_t programName[] = L"KavProfileTest";
const std::wstring programKey = L"Software\\Veltrana\\Application\\KavProfileTest";

// Gathers the four numbers that loadGeometry hands back through separate pointers, so that one
// comparison covers them all.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Lets a failed comparison print the four numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.x << " " << g.y << " " << g.width << " " << g.height;
}

// What loadGeometry leaves in all four numbers when it answers false. It differs from a fresh
// Geometry, which is all zeros, so the tests can tell that the load wrote it.
constexpr Geometry unplaced{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};

// Stores the text with its terminator: the size counts one character more than the text has.
void storeText(const std::wstring& path, const wchar_t* valueName, const std::wstring& text) {
    TestKey::write(path, valueName, REG_SZ, text.c_str(),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Returns all stored characters, the terminator included, so expected texts must be built with one
// extra character. A missing value or another type gives a marker text that no test expects.
std::wstring storedText(const std::wstring& path, const wchar_t* valueName) {
    TestKey::Value value;
    if (!TestKey::read(path, valueName, value) || value.type != REG_SZ) {
        return L"<no text>";
    }
    // An odd last byte is dropped by the division, which keeps the copy within the string.
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    return text;
}

class ProfileTest : public testing::Test {
protected:
    bool loadGeometry(Geometry& geometry) {
        return profile.loadGeometry(&geometry.x, &geometry.y, &geometry.width, &geometry.height);
    }

    // The order of these two members matters: key clears the registry before profile is
    // constructed and creates its key there, and it clears again after profile is gone.
    TestKey key{programKey};
    Profile profile{programName};
};

TEST_F(ProfileTest, FirstRunCreatesTheKeyAndFindsNothing) {
    // The fixture's own profile has already created the key, so it is removed again to make a real
    // first run.
    TestKey::remove(programKey);
    MessageBoxWatcher watcher;
    Profile firstRun(programName);
    EXPECT_STREQ(firstRun.getKeyPath(), programKey.c_str());
    EXPECT_TRUE(TestKey::exists(programKey));
    Geometry geometry;
    EXPECT_FALSE(
        firstRun.loadGeometry(&geometry.x, &geometry.y, &geometry.width, &geometry.height));
    EXPECT_EQ(geometry, unplaced);
    wchar_t folder[260] = L"untouched";
    EXPECT_FALSE(firstRun.loadFileFolder(folder, 260));
    EXPECT_STREQ(folder, L"untouched");
    EXPECT_TRUE(watcher.finish().empty());
}

TEST(ProfileNameTest, NullNameIsTheExecutableBaseName) {
    // Clears the key before the profile is made, so finding it afterwards shows that the
    // constructor created it. The last part of the path has to match the name of the test
    // executable without its extension.
    TestKey key(L"Software\\Veltrana\\Application\\services-tests");
    Profile profile(nullptr);
    EXPECT_EQ(std::wstring(profile.getKeyPath()), key.path());
    EXPECT_TRUE(TestKey::exists(key.path()));
}

// An unusable profile shows itself by an empty key path. Saves and loads then answer false, and
// the folder buffer keeps its contents.
TEST(ProfileNameTest, NameTooLongForAKeyPathLeavesTheProfileUnusable) {
    const std::wstring name(1100, L'n');
    Profile profile(name.c_str());
    EXPECT_STREQ(profile.getKeyPath(), L"");
    EXPECT_FALSE(profile.saveFileFolder(L"C:\\Data"));
    RECT rect = {1, 2, 3, 4};
    EXPECT_FALSE(profile.saveGeometry(&rect));
    wchar_t folder[260] = L"untouched";
    EXPECT_FALSE(profile.loadFileFolder(folder, 260));
    EXPECT_STREQ(folder, L"untouched");
}

TEST_F(ProfileTest, SaveGeometryStoresLeftTopWidthAndHeight) {
    const RECT rect = {100, 50, 900, 650};
    ASSERT_TRUE(profile.saveGeometry(&rect));
    // A RECT holds edges, the stored text holds sizes: 900 - 100 = 800 and 650 - 50 = 600. The
    // text has 14 characters, and the length of 15 takes in the stored terminator.
    EXPECT_EQ(storedText(key.below(L"Windows"), L"Geometry"), std::wstring(L"100 50 800 600", 15));
    Geometry geometry;
    EXPECT_TRUE(loadGeometry(geometry));
    EXPECT_EQ(geometry, (Geometry{100, 50, 800, 600}));
    EXPECT_FALSE(profile.saveGeometry(nullptr));
}

// One stored value and what loading it gives. The type is part of the case because a value that is
// not a text is refused whatever its bytes are.
struct StoredGeometryCase {
    const char* name;
    DWORD type;
    std::wstring text;
    bool loaded;
    Geometry expected;
};

// Numbers that are absent or unreadable fall back one by one: positions to CW_USEDEFAULT, sizes to
// 400 by 300, which also replace sizes of zero or less. The load still counts as successful.
// MaximumLength has 7 + 119 = 126 characters, 127 with the terminator, the longest text that is
// accepted. Only the wrong type fails as a whole.
const StoredGeometryCase storedGeometryCases[] = {
    {"SizeNotPositive", REG_SZ, L"10 20 0 -5", true, {10, 20, 400, 300}},
    {"OnlyPosition", REG_SZ, L"10 20", true, {10, 20, 400, 300}},
    {"Letters", REG_SZ, L"abcd", true, {CW_USEDEFAULT, CW_USEDEFAULT, 400, 300}},
    {"EmptyText", REG_SZ, L"", true, {CW_USEDEFAULT, CW_USEDEFAULT, 400, 300}},
    {"MaximumLength", REG_SZ, L"1 2 3 4" + std::wstring(119, L' '), true, {1, 2, 3, 4}},
    {"NotAText", REG_BINARY, L"1 2 3 4", false, unplaced},
};

class ProfileStoredGeometry : public ProfileTest,
                              public testing::WithParamInterface<StoredGeometryCase> {};

TEST_P(ProfileStoredGeometry, LoadsTheNumbersThatAreThere) {
    const StoredGeometryCase& stored = GetParam();
    TestKey::write(key.below(L"Windows"), L"Geometry", stored.type, stored.text.c_str(),
                   static_cast<DWORD>((stored.text.size() + 1) * sizeof(wchar_t)));
    MessageBoxWatcher watcher;
    Geometry geometry;
    EXPECT_EQ(loadGeometry(geometry), stored.loaded);
    EXPECT_EQ(geometry, stored.expected);
    EXPECT_TRUE(watcher.finish().empty());
}

// The case names become parts of test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Texts, ProfileStoredGeometry, testing::ValuesIn(storedGeometryCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProfileTest, GeometryTextOf127CharactersIsRefusedWithABox) {
    const std::wstring windows = key.below(L"Windows");
    // 7 + 120 = 127 characters, 128 with the terminator. That is one more than the longest
    // accepted text, and the message names the stored length plus one, 129.
    storeText(windows, L"Geometry", L"1 2 3 4" + std::wstring(120, L' '));
    MessageBoxWatcher watcher;
    Geometry geometry;
    EXPECT_FALSE(loadGeometry(geometry));
    EXPECT_EQ(geometry, unplaced);
    // finish() joins the helper thread before the list is read, so nothing adds to it any more.
    // The reference stays valid as long as the watcher lives.
    const auto& boxes = watcher.finish();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"KAV9");
    EXPECT_EQ(boxes[0].text, L"Registry#getText() Error: buffer size(128) is too small. It "
                             L"should be greater than 129.\r\nKey=" +
                                 windows + L" rebsubKey=Geometry");
    EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
}

TEST_F(ProfileTest, FileFolderRoundTrips) {
    const wchar_t folder[] = L"C:\\Users\\Somebody\\My Archives";
    ASSERT_TRUE(profile.saveFileFolder(folder));
    // std::size counts the terminator of the array, which matches what storedText returns.
    EXPECT_EQ(storedText(key.below(L"FileFolder"), L"directory"),
              std::wstring(folder, std::size(folder)));
    wchar_t loaded[260] = {};
    EXPECT_TRUE(profile.loadFileFolder(loaded, 260));
    EXPECT_STREQ(loaded, folder);
}

TEST_F(ProfileTest, FileFolderThatDoesNotFitIsRefusedWithABox) {
    ASSERT_TRUE(profile.saveFileFolder(L"C:\\Data\\Archives"));
    MessageBoxWatcher watcher;
    wchar_t loaded[260] = L"untouched";
    // The folder has 16 characters, 17 with the terminator, so the message asks for more than 18.
    // The caller's capacity of 10 is the size it reports.
    EXPECT_FALSE(profile.loadFileFolder(loaded, 10));
    EXPECT_STREQ(loaded, L"untouched");
    const auto& boxes = watcher.finish();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"buffer size(10)"), std::wstring::npos);
    EXPECT_NE(boxes[0].text.find(L"greater than 18."), std::wstring::npos);
    EXPECT_NE(boxes[0].text.find(L"rebsubKey=directory"), std::wstring::npos);
}

// A capacity of zero or less, or no buffer at all, is a plain refusal. Only a real buffer that is
// too small brings up a box.
TEST_F(ProfileTest, FileFolderWithoutRoomAnswersFalseWithoutABox) {
    ASSERT_TRUE(profile.saveFileFolder(L"C:\\Data"));
    MessageBoxWatcher watcher;
    wchar_t loaded[260] = L"untouched";
    EXPECT_FALSE(profile.loadFileFolder(loaded, 0));
    EXPECT_FALSE(profile.loadFileFolder(loaded, -1));
    EXPECT_FALSE(profile.loadFileFolder(nullptr, 260));
    EXPECT_STREQ(loaded, L"untouched");
    EXPECT_TRUE(watcher.finish().empty());
}

// The same seven characters are stored twice without a terminator, first as binary and then as a
// text. Only the type decides whether they load, and the loaded folder is terminated although the
// stored one is not.
TEST_F(ProfileTest, FileFolderOfAnotherTypeOrWithoutTerminator) {
    const std::wstring fileFolder = key.below(L"FileFolder");
    const std::wstring text = L"C:\\Data";
    wchar_t loaded[260] = L"untouched";
    TestKey::write(fileFolder, L"directory", REG_BINARY, text.data(),
                   static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    EXPECT_FALSE(profile.loadFileFolder(loaded, 260));
    EXPECT_STREQ(loaded, L"untouched");
    TestKey::write(fileFolder, L"directory", REG_SZ, text.data(),
                   static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    EXPECT_TRUE(profile.loadFileFolder(loaded, 260));
    EXPECT_STREQ(loaded, L"C:\\Data");
}

// The sub key does not exist beforehand, so setValue has to create it. A null sub key name is
// refused.
TEST_F(ProfileTest, SetValueWritesBelowTheProgramKey) {
    ASSERT_TRUE(profile.setValue(L"Other", L"name", L"text"));
    EXPECT_EQ(storedText(key.below(L"Other"), L"name"), std::wstring(L"text", 5));
    EXPECT_FALSE(profile.setValue(nullptr, L"name", L"text"));
}

} // namespace
} // namespace KAV::Test
