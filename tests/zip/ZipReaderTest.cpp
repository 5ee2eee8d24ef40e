#include "zip/ZipReader.h"
#include "tests/zip/OutputCapture.h"
#include "tests/zip/TemporaryPath.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipLoadError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ZipTesting::OutputCapture;
using ZipTesting::TemporaryPath;
using ZipTesting::ZipArchiveBuilder;
using ScanEnd = KAV::ZipReader::ScanEnd;

// Keeps each entry's name and kind; asks the walk to stop once it has `stopAfter` entries.
class NameVisitor : public KAV::ZipReader::Visitor {
public:
    explicit NameVisitor(std::size_t stopAfter = SIZE_MAX) : stopAfter(stopAfter) {}
    void visitEntry(const KAV::ZipEntry& entry) override {
        names.push_back(std::wstring(entry.name) + (entry.folder ? L" (folder)" : L""));
    }
    bool stopRequested() override { return names.size() >= stopAfter; }

    std::vector<std::wstring> names;

private:
    std::size_t stopAfter;
};

struct OpenCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int code;
};

// A file that cannot be read is answered with its code; nothing is thrown.
TEST(ZipReader, OpenAnswersTheLoadCode) {
    const OpenCase cases[] = {
        {"three bytes", {'P', 'K', 3}, KAV::zipFileTooShort},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, KAV::zipNoSignature},
        {"an archive", ZipArchiveBuilder().entries({{"a"}}).bytes(), 0},
    };
    KAV::ZipReader reader;
    for (const OpenCase& test : cases) {
        TemporaryPath file;
        file.writeFile(test.bytes);
        EXPECT_EQ(reader.open(file.wide().c_str()), test.code) << test.what;
    }
    TemporaryPath missing;
    EXPECT_EQ(reader.open(missing.wide().c_str()), KAV::zipFileMissing);
    EXPECT_EQ(reader.open(nullptr), KAV::zipNoFileName);
}

// The reader hands files and folders to its visitor and writes nothing of its own, not even the
// listing's last line.
TEST(ZipReader, WalkHandsOverEveryEntryAndPrintsNothing) {
    TemporaryPath file;
    file.writeFile(ZipArchiveBuilder().entries({{"docs/"}, {"docs/a.txt"}}).bytes());
    KAV::ZipReader reader;
    NameVisitor visitor;
    OutputCapture capture;
    ASSERT_TRUE(capture.begin());
    ASSERT_EQ(reader.open(file.wide().c_str()), 0);
    EXPECT_EQ(reader.walk(visitor), ScanEnd::complete);
    EXPECT_EQ(capture.finish(), "");
    EXPECT_EQ(visitor.names, (std::vector<std::wstring>{L"docs/ (folder)", L"docs/a.txt"}));
}

// A visitor that asks to stop ends the walk before the next record, in the directory and in a
// forward walk alike.
TEST(ZipReader, VisitorStopsTheWalk) {
    const std::vector<std::uint8_t> archives[] = {
        ZipArchiveBuilder().entries({{"a"}, {"b"}, {"c"}}).bytes(),
        ZipArchiveBuilder().local({"a"}).local({"b"}).local({"c"}).bytes(),
    };
    for (const auto& archive : archives) {
        TemporaryPath file;
        file.writeFile(archive);
        KAV::ZipReader reader;
        NameVisitor visitor(1);
        ASSERT_EQ(reader.open(file.wide().c_str()), 0);
        EXPECT_EQ(reader.walk(visitor), ScanEnd::stopped);
        EXPECT_EQ(visitor.names, std::vector<std::wstring>{L"a"});
    }
}

// An empty archive's end record inside the data of a cut archive is not the archive's: its local
// headers are walked forward.
TEST(ZipReader, EmptyArchivesEndRecordInsideEntriesIsNotTheirs) {
    const std::vector<std::uint8_t> inner = ZipArchiveBuilder().end().bytes();
    TemporaryPath file;
    file.writeFile(ZipArchiveBuilder()
                       .local({"inner.zip", 0, std::string(inner.begin(), inner.end())})
                       .local({"b.txt", 0, "b"})
                       .raw("cut")
                       .bytes());
    KAV::ZipReader reader;
    NameVisitor visitor;
    ASSERT_EQ(reader.open(file.wide().c_str()), 0);
    EXPECT_EQ(reader.walk(visitor), ScanEnd::incomplete);
    EXPECT_EQ(visitor.names, (std::vector<std::wstring>{L"inner.zip", L"b.txt"}));
}

// One reader serves archive after archive: nothing of a forward walk, its facts or its entries'
// places, stays for the next.
TEST(ZipReader, EachOpenStartsAfresh) {
    TemporaryPath cut;
    cut.writeFile(ZipArchiveBuilder().local({"x"}).local({"y"}).bytes());
    TemporaryPath whole;
    whole.writeFile(ZipArchiveBuilder().raw("prefix").archiveStartsHere().entries({{"a"}}).bytes());
    KAV::ZipReader reader;
    NameVisitor first;
    ASSERT_EQ(reader.open(cut.wide().c_str()), 0);
    EXPECT_EQ(reader.walk(first), ScanEnd::incomplete);
    EXPECT_FALSE(reader.getArchiveFacts().fromCentralDirectory);
    NameVisitor second;
    ASSERT_EQ(reader.open(whole.wide().c_str()), 0);
    EXPECT_EQ(reader.walk(second), ScanEnd::complete);
    EXPECT_EQ(second.names, std::vector<std::wstring>{L"a"});
    EXPECT_TRUE(reader.getArchiveFacts().fromCentralDirectory);
    EXPECT_EQ(reader.getArchiveFacts().prefixLength, 6u);
}

} // namespace
