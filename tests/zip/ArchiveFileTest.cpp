// Reads at any offset of one open file, in any order: the Windows build moves one handle's file
// position for each read, so a read must land where it asks whatever the read before it did. The
// parts of a split set read as one run of bytes, each disk's offsets leading into its own part.
#include "TemporaryPath.h"

#include "zip/ArchiveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KAV::ArchiveFile;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// A sparse file past 4 GiB with a mark at the start, in the middle, across the 4 GiB line and at
// the end; each mark tells where it is.
constexpr std::uint64_t middleMark = 0x80000000;
constexpr std::uint64_t acrossMark = 0x100000000 - 4;
constexpr std::uint64_t lastMark = 0x140000000;

void makeMarkedFile(ZipTesting::TemporaryPath& file) {
    file.writeFile(bytesOf("start..."));
    file.extendTo(middleMark);
    file.appendToFile(bytesOf("middle.."));
    file.extendTo(acrossMark);
    file.appendToFile(bytesOf("across.."));
    file.extendTo(lastMark);
    file.appendToFile(bytesOf("last...."));
}

std::string readText(ArchiveFile& archive, std::uint64_t offset, std::size_t size) {
    std::string text(size, '\0');
    text.resize(archive.readAt(offset, text.data(), size));
    return text;
}

TEST(ArchiveFile, ReadsInAnyOrderLandWhereTheyAsk) {
    ZipTesting::TemporaryPath file;
    makeMarkedFile(file);
    ArchiveFile archive;
    ASSERT_EQ(archive.open(file.wide().c_str()), ArchiveFile::OpenResult::opened);
    ASSERT_EQ(archive.length(), lastMark + 8);
    struct Read {
        std::uint64_t offset;
        std::size_t size;
        std::string expected;
    };
    const Read reads[] = {
        {lastMark, 4, "last"},       // far from the start, before any other read
        {lastMark + 4, 4, "...."},   // goes on from the read before
        {lastMark + 4, 4, "...."},   // the same bytes again, behind the position
        {0, 5, "start"},             // back to the start
        {acrossMark, 8, "across.."}, // across the 4 GiB line
        {middleMark + 2, 4, "ddle"}, // back below it
        {lastMark + 6, 8, ".."},     // cut short by the file's end
        {lastMark + 8, 4, ""},       // at the end
        {lastMark + 100, 4, ""},     // past it
        {middleMark, 6, "middle"},   // and a read after those lands where it asks
        {acrossMark + 4, 4, "ss.."}, // above the 4 GiB line, low half of the offset small
    };
    for (const Read& read : reads) {
        EXPECT_EQ(readText(archive, read.offset, read.size), read.expected)
            << "at offset " << read.offset;
    }
}

// A file opened anew reads where it asks, though the file before it ended its last read there.
TEST(ArchiveFile, ReopenedFileReadsWhereItAsks) {
    ZipTesting::TemporaryPath first;
    first.writeFile(bytesOf("first file"));
    ZipTesting::TemporaryPath second;
    second.writeFile(bytesOf("second file"));
    ArchiveFile archive;
    ASSERT_EQ(archive.open(first.wide().c_str()), ArchiveFile::OpenResult::opened);
    EXPECT_EQ(readText(archive, 0, 6), "first ");
    ASSERT_EQ(archive.open(second.wide().c_str()), ArchiveFile::OpenResult::opened);
    EXPECT_EQ(readText(archive, 6, 5), " file");
    EXPECT_EQ(readText(archive, 0, 6), "second");
}

// A folder holding the parts of a split set, each written from its text.
class SplitSetFolder {
public:
    SplitSetFolder() { folder.makeFolder(); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder.path() / name, std::ios::binary) << text;
    }
    void remove(const std::string& name) { std::filesystem::remove(folder.path() / name); }
    std::wstring path(const std::string& name) const { return (folder.path() / name).wstring(); }

private:
    ZipTesting::TemporaryPath folder;
};

TEST(ArchiveFile, SplitSetReadsAcrossItsParts) {
    SplitSetFolder set;
    set.write("set.z01", "first.");
    set.write("set.z02", "");
    set.write("set.z03", "second");
    set.write("set.zip", "last");
    ArchiveFile archive;
    std::wstring failed;
    ASSERT_EQ(archive.openSplitSet(set.path("set.zip").c_str(), 4, failed),
              ArchiveFile::OpenResult::opened);
    EXPECT_EQ(archive.partCount(), 4u);
    EXPECT_EQ(archive.length(), 16u);
    EXPECT_EQ(readText(archive, 0, 16), "first.secondlast");
    EXPECT_EQ(readText(archive, 4, 9), "t.secondl");
    EXPECT_EQ(readText(archive, 14, 10), "st");
    EXPECT_EQ(readText(archive, 16, 1), "");
    // Each disk's offsets count from its own start; the empty disk starts where the next does.
    const struct {
        std::uint64_t disk;
        std::uint64_t offset;
        bool there;
        std::uint64_t whole;
    } places[] = {{0, 2, true, 2},  {1, 0, true, 6},  {2, 5, true, 11},
                  {3, 4, true, 16}, {0, 7, false, 0}, {1, 1, false, 0},
                  {3, 5, false, 0}, {4, 0, false, 0}, {0xFFFFFFFF, 0, false, 0}};
    for (const auto& place : places) {
        std::uint64_t whole = 0;
        EXPECT_EQ(archive.offsetOnDisk(place.disk, place.offset, whole), place.there)
            << place.disk << ":" << place.offset;
        if (place.there) {
            EXPECT_EQ(whole, place.whole) << place.disk << ":" << place.offset;
        }
    }
}

TEST(ArchiveFile, SplitSetPartsAreNamedAsZipNamesThem) {
    EXPECT_EQ(ArchiveFile::partPath(L"dir.v2/set.zip", 0, false), L"dir.v2/set.z01");
    EXPECT_EQ(ArchiveFile::partPath(L"set.zip", 9, false), L"set.z10");
    EXPECT_EQ(ArchiveFile::partPath(L"set.zip", 99, false), L"set.z100");
    EXPECT_EQ(ArchiveFile::partPath(L"SET.ZIP", 1, true), L"SET.Z02");
    EXPECT_EQ(ArchiveFile::partPath(L"dir.v2/set", 0, false), L"dir.v2/set.z01");
}

// Parts whose extension is in the other case than the last part's are found too, and their paths
// are the files opened (what extraction keeps from being replaced, and Properties adds up).
TEST(ArchiveFile, SplitSetTakesPartsInEitherCase) {
    SplitSetFolder set;
    const std::vector<std::string> names = {"SET.Z01", "SET.z02", "SET.ZIP"};
    set.write(names[0], "one");
    set.write(names[1], "two");
    set.write(names[2], "end");
    ArchiveFile archive;
    std::wstring failed;
    ASSERT_EQ(archive.openSplitSet(set.path("SET.ZIP").c_str(), 3, failed),
              ArchiveFile::OpenResult::opened);
    EXPECT_EQ(readText(archive, 0, 9), "onetwoend");
    ASSERT_EQ(archive.partPaths().size(), names.size());
    for (std::size_t disk = 0; disk < names.size(); ++disk) {
        EXPECT_TRUE(std::filesystem::equivalent(archive.partPaths()[disk], set.path(names[disk])))
            << names[disk];
    }
    ASSERT_EQ(archive.open(set.path("SET.Z01").c_str()), ArchiveFile::OpenResult::opened);
    EXPECT_EQ(archive.partPaths(), std::vector<std::wstring>{set.path("SET.Z01")});
}

// A missing part is named when any other part is there; a set that names more parts than are
// read is refused before any part is opened; nothing stays open after a failure.
TEST(ArchiveFile, SplitSetNamesItsMissingPartAndRefusesTooManyParts) {
    SplitSetFolder set;
    set.write("set.zip", "last");
    const struct {
        const char* written;
        const char* removed;
        std::uint64_t partCount;
        ArchiveFile::OpenResult result;
        const wchar_t* failed;
    } cases[] = {
        {"", "", 4, ArchiveFile::OpenResult::missing, L""},
        {"set.z01 set.z03", "", 4, ArchiveFile::OpenResult::missing, L"set.z02"},
        {"", "set.z01", 4, ArchiveFile::OpenResult::missing, L"set.z01"},
        {"", "", ArchiveFile::largestPartCount + 1, ArchiveFile::OpenResult::unreadable, L""},
    };
    ArchiveFile archive;
    for (const auto& test : cases) {
        std::istringstream written(test.written);
        for (std::string name; written >> name;) {
            set.write(name, "part");
        }
        if (*test.removed != '\0') {
            set.remove(test.removed);
        }
        std::wstring failed;
        EXPECT_EQ(archive.openSplitSet(set.path("set.zip").c_str(), test.partCount, failed),
                  test.result);
        EXPECT_EQ(failed, test.failed);
        EXPECT_FALSE(archive.isOpen());
        EXPECT_EQ(readText(archive, 0, 4), "");
    }
}

} // namespace
