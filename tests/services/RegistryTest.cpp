/*
 * Checks the registry wrapper's reads and writes of texts, mostly against values that TestKey
 * stores as raw bytes. The shared buffer is larger than the size passed to getText and is filled
 * with a marker before each test, so any character written too far, or written by a refused read,
 * is noticed. Two tables drive most of the reads: one of values that are read or quietly refused,
 * one of values too long for the buffer, which must bring up a message box.
 */
#include "services/Registry.h"
#include "tests/services/MessageBoxWatcher.h"
#include "tests/services/TestKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

namespace KAV::Test {
namespace {

// Must not occur in the texts the tests read, or a written character could pass for an untouched
// one.
constexpr wchar_t untouched = L'#';
// Twice the 8 characters that most reads are allowed, so a write past that limit lands in marked
// space that the test can inspect.
constexpr int guardedCapacity = 16;

class RegistryTest : public testing::Test {
protected:
    // Fills the whole buffer, so that a read shows how far it wrote.
    void SetUp() override { std::fill(buffer, buffer + guardedCapacity, untouched); }

    // Looks from the given index to the end of the buffer. After a successful read the index is
    // the text's length plus one, because the terminator belongs to what was written.
    bool bufferUntouched(int from = 0) const {
        return std::all_of(buffer + from, buffer + guardedCapacity,
                           [](wchar_t c) { return c == untouched; });
    }

    TestKey key{L"Software\\Veltrana\\KavRegistryTest"};
    CurrentUserRegistry registry;
    wchar_t buffer[guardedCapacity];
};

TEST_F(RegistryTest, EnsureKeyCreatesMissingKeysAndFindsExistingOnes) {
    // Two levels that are both missing, so one call has to create the parent as well. The second
    // call on the same path must succeed too.
    const std::wstring nested = key.below(L"A\\B");
    EXPECT_FALSE(registry.ensureKey(nullptr));
    EXPECT_TRUE(registry.ensureKey(nested.c_str()));
    EXPECT_TRUE(TestKey::exists(nested));
    EXPECT_TRUE(registry.ensureKey(nested.c_str()));
    EXPECT_EQ(registry.getRoot(), HKEY_CURRENT_USER);
}

// The root is a made-up handle, not an open key, so the registry functions themselves fail and
// that failure has to come back as false.
TEST_F(RegistryTest, UnusableRootAnswersFalse) {
    Registry unusable(reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x1234)));
    EXPECT_FALSE(unusable.ensureKey(L"Software"));
    EXPECT_FALSE(unusable.setText(L"Software", L"v", L"t"));
    EXPECT_FALSE(unusable.getText(L"Software", L"v", buffer, 8));
    EXPECT_TRUE(bufferUntouched());
}

TEST_F(RegistryTest, SetTextStoresARegSzWithItsTerminator) {
    const std::wstring sub = key.below(L"Sub");
    ASSERT_TRUE(registry.setText(sub.c_str(), L"value", L"abc"));
    TestKey::Value stored;
    ASSERT_TRUE(TestKey::read(sub, L"value", stored));
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
    // Three characters and the terminator make four, at two bytes each.
    ASSERT_EQ(stored.data.size(), 8u);
    EXPECT_EQ(std::memcmp(stored.data.data(), L"abc", 8), 0);

    ASSERT_TRUE(registry.getText(sub.c_str(), L"value", buffer, 8));
    EXPECT_STREQ(buffer, L"abc");
    // Indexes 0 to 3 hold the text and its terminator, so the marker must start at 4.
    EXPECT_TRUE(bufferUntouched(4));
}

TEST_F(RegistryTest, SetTextWithANullArgumentWritesNothing) {
    const std::wstring sub = key.below(L"Sub");
    EXPECT_FALSE(registry.setText(nullptr, L"value", L"abc"));
    EXPECT_FALSE(registry.setText(sub.c_str(), nullptr, L"abc"));
    EXPECT_FALSE(registry.setText(sub.c_str(), L"value", nullptr));
    // The key itself is absent too, which shows that the arguments are checked before a key is
    // created.
    EXPECT_FALSE(TestKey::exists(sub));
}

TEST_F(RegistryTest, GetTextWithoutBufferRoomOrNamesAnswersFalse) {
    const std::wstring sub = key.below(L"Sub");
    // A readable value is stored first, so each refusal below comes from the one argument that was
    // changed.
    ASSERT_TRUE(registry.setText(sub.c_str(), L"value", L"abc"));
    MessageBoxWatcher watcher;
    EXPECT_FALSE(registry.getText(sub.c_str(), L"value", buffer, 0));
    EXPECT_FALSE(registry.getText(sub.c_str(), L"value", nullptr, 8));
    EXPECT_FALSE(registry.getText(nullptr, L"value", buffer, 8));
    EXPECT_FALSE(registry.getText(sub.c_str(), nullptr, buffer, 8));
    EXPECT_FALSE(registry.getText(key.below(L"Missing").c_str(), L"value", buffer, 8));
    EXPECT_FALSE(registry.getText(sub.c_str(), L"missing", buffer, 8));
    EXPECT_TRUE(bufferUntouched());
    EXPECT_TRUE(watcher.finish().empty());
}

// A stored value and what reading it gives. The byte count is separate from the text, so a case
// can cut a character in half or leave out the terminator. When the read fails, the expected text
// is null and is not looked at.
struct StoredCase {
    const char* name;
    DWORD type;
    std::wstring data; // stored as raw bytes, cut to `bytes`
    DWORD bytes;
    bool read;
    const wchar_t* text;
};

// What a read into a buffer of 8 characters gives for values stored by other hands.
const StoredCase storedCases[] = {
    {"Terminated", REG_SZ, L"abc", 8, true, L"abc"},
    {"NoTerminator", REG_SZ, L"abc", 6, true, L"abc"},
    {"OddByteCount", REG_SZ, L"abc", 5, true, L"ab"},
    {"EmbeddedZero", REG_SZ, std::wstring(L"ab\0cd", 5), 10, true, L"ab"},
    {"OnlyTerminator", REG_SZ, L"", 2, true, L""},
    {"OneByte", REG_SZ, L"a", 1, true, L""},
    {"SevenWithoutTerminatorFit", REG_SZ, L"abcdefg", 14, true, L"abcdefg"},
    {"Unexpanded", REG_EXPAND_SZ, L"%TEMP%", 14, true, L"%TEMP%"},
    {"Empty", REG_SZ, L"", 0, false, nullptr},
    {"Dword", REG_DWORD, L"12", 4, false, nullptr},
    {"Binary", REG_BINARY, L"abc", 6, false, nullptr},
    {"MultiText", REG_MULTI_SZ, std::wstring(L"ab\0\0", 4), 8, false, nullptr},
};

class RegistryStoredValue : public RegistryTest, public testing::WithParamInterface<StoredCase> {};

// Whole characters are what counts: 5 bytes give the two characters of "ab", and a single byte
// gives an empty text, while no bytes at all are refused. Seven characters without a terminator
// just fit, as the eighth place is needed for the one that getText adds.
TEST_P(RegistryStoredValue, ReadsATerminatedTextOrNothing) {
    const StoredCase& stored = GetParam();
    const std::wstring sub = key.below(L"Stored");
    TestKey::write(sub, L"value", stored.type, stored.data.data(), stored.bytes);
    MessageBoxWatcher watcher;
    EXPECT_EQ(registry.getText(sub.c_str(), L"value", buffer, 8), stored.read);
    EXPECT_TRUE(watcher.finish().empty());
    if (!stored.read) {
        EXPECT_TRUE(bufferUntouched());
        return;
    }
    EXPECT_STREQ(buffer, stored.text);
    // For EmbeddedZero the text read is "ab", so everything from index 3 must be untouched. The
    // characters stored behind the zero are therefore not copied either.
    EXPECT_TRUE(bufferUntouched(static_cast<int>(std::wcslen(stored.text)) + 1));
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryStoredValue, testing::ValuesIn(storedCases),
                         [](const auto& info) { return info.param.name; });

// A value that does not fit into a buffer of the given size, and the number its message must name.
struct TooLongCase {
    const char* name;
    unsigned size;
    std::wstring text;
    DWORD bytes;
    const wchar_t* shouldExceed;
};

// The number named is the count of stored characters plus one, with a stored terminator counted:
// 18 bytes are 9 characters and give 10, 16 bytes are 8 and give 9, 402 bytes are 201 and give
// 202. The second case holds exactly as many characters as the buffer and is still refused,
// because no room is left for a terminator.
const TooLongCase tooLongCases[] = {
    {"TerminatorMakesItTooLong", 8, L"abcdefgh", 18, L"10"},
    {"TwiceTheSizeWithoutTerminator", 8, L"abcdefgh", 16, L"9"},
    {"FarTooLong", 4, std::wstring(200, L'x'), 402, L"202"},
};

class RegistryTooLongValue : public RegistryTest,
                             public testing::WithParamInterface<TooLongCase> {};

TEST_P(RegistryTooLongValue, IsRefusedWithAMessageBox) {
    const TooLongCase& tooLong = GetParam();
    const std::wstring sub = key.below(L"Long");
    TestKey::write(sub, L"value", REG_SZ, tooLong.text.data(), tooLong.bytes);
    // The watcher has to exist before the read: the box is modal, and getText does not return
    // until someone presses its button.
    MessageBoxWatcher watcher;
    EXPECT_FALSE(registry.getText(sub.c_str(), L"value", buffer, tooLong.size));
    EXPECT_TRUE(bufferUntouched());
    const auto& boxes = watcher.finish();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"KAV9");
    EXPECT_EQ(boxes[0].text, L"Registry#getText() Error: buffer size(" +
                                 std::to_wstring(tooLong.size) +
                                 L") is too small. It should be greater than " +
                                 tooLong.shouldExceed + L".\r\nKey=" + sub + L" rebsubKey=value");
    EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryTooLongValue, testing::ValuesIn(tooLongCases),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace KAV::Test
