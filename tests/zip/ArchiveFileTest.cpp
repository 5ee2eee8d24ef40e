// Reads at any offset of one open file, in any order: the Windows build moves one handle's file
// position for each read, so a read must land where it asks whatever the read before it did.
#include "TemporaryPath.h"

#include "zip/ArchiveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
