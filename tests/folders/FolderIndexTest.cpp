#include "folders/FolderIndex.h"
#include "zip/ZipReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KAV::FolderEntry;
using KAV::FolderIndex;

struct Named {
    std::wstring name;
    std::uint64_t size = 0;
};

// The entries numbered from 0 in the order given, each a folder when its name ends in "/"; sizes
// are given, packed sizes half of them.
std::vector<FolderEntry> entriesOf(const std::vector<Named>& names) {
    std::vector<FolderEntry> entries;
    for (const Named& named : names) {
        FolderEntry entry;
        entry.index = static_cast<int>(entries.size());
        entry.name = named.name;
        entry.size = named.size;
        entry.packedSize = named.size / 2;
        entry.folder = !named.name.empty() && named.name.back() == L'/';
        entry.dosDate = static_cast<std::uint16_t>(entry.index + 1);
        entries.push_back(entry);
    }
    return entries;
}

FolderIndex indexOf(const std::vector<Named>& names) {
    FolderIndex index;
    index.add(entriesOf(names));
    return index;
}

std::string narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}

std::string joined(const std::vector<int>& numbers) {
    std::ostringstream text;
    for (int number : numbers) {
        text << ' ' << number;
    }
    return text.str();
}

// Every node as a line, by path: its record, "+" when it holds folders, its files by entry index
// and its totals. Node numbers are left out, so that indexes built in another order compare.
std::string treeOf(const FolderIndex& index) {
    std::vector<std::pair<std::wstring, std::string>> lines;
    for (int node = 0; node < index.getNodeCount(); ++node) {
        std::vector<int> files = index.files(node);
        std::sort(files.begin(), files.end());
        std::ostringstream line;
        line << '[' << narrow(index.path(node)) << ']';
        if (index.folderRecord(node) != FolderIndex::none) {
            line << " record " << index.folderRecord(node);
        }
        if (index.hasSubfolders(node)) {
            line << " +";
        }
        if (!files.empty()) {
            line << " files" << joined(files);
        }
        line << " size " << index.totalSize(node) << '/' << index.totalPackedSize(node);
        lines.emplace_back(index.path(node), line.str());
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& line : lines) {
        text += line.second + '\n';
    }
    return text;
}

int foundNode(const FolderIndex& index, const wchar_t* path) {
    int node = index.find(path);
    EXPECT_NE(node, FolderIndex::none) << narrow(path);
    return node;
}

TEST(FolderIndexTest, EmptyIndexIsTheRootAlone) {
    FolderIndex index;
    EXPECT_EQ(index.getNodeCount(), 1);
    EXPECT_EQ(index.parent(index.root()), FolderIndex::none);
    EXPECT_EQ(index.path(index.root()), L"");
    EXPECT_EQ(index.find(L""), index.root());
    EXPECT_FALSE(index.hasSubfolders(index.root()));
    EXPECT_TRUE(index.subtreeEntries(index.root()).empty());
    EXPECT_EQ(index.nodeOf(0), FolderIndex::none);
}

// The same folders, whether the archive records them or only its files' names imply them; the
// directory order is unlike the names' order.
TEST(FolderIndexTest, RecordedAndImpliedFoldersMakeOneTree) {
    const std::vector<Named> recorded = {
        {L"docs/sub/b.txt", 30}, {L"top.txt", 1},   {L"docs/", 0},
        {L"docs/a.txt", 10},     {L"docs/sub/", 0}, {L"src/", 0},
    };
    EXPECT_EQ(treeOf(indexOf(recorded)), "[] + files 1 size 41/20\n"
                                         "[docs] record 2 + files 3 size 40/20\n"
                                         "[docs/sub] record 4 files 0 size 30/15\n"
                                         "[src] record 5 size 0/0\n");
    const std::vector<Named> implied = {
        {L"docs/sub/b.txt", 30}, {L"top.txt", 1}, {L"docs/a.txt", 10}, {L"src/main.c", 4}};
    EXPECT_EQ(treeOf(indexOf(implied)), "[] + files 1 size 45/22\n"
                                        "[docs] + files 2 size 40/20\n"
                                        "[docs/sub] files 0 size 30/15\n"
                                        "[src] files 3 size 4/2\n");
}

TEST(FolderIndexTest, NodesAnswerTheirPlace) {
    FolderIndex index = indexOf({{L"docs/sub/deep/x.txt", 5},
                                 {L"docs/"},
                                 {L"docs/b.txt", 1},
                                 {L"docs/a.txt", 1},
                                 {L"other/y", 2}});
    int docs = foundNode(index, L"docs");
    int sub = foundNode(index, L"docs/sub");
    int deep = foundNode(index, L"docs/sub/deep");
    EXPECT_EQ(index.parent(docs), index.root());
    EXPECT_EQ(index.parent(deep), sub);
    EXPECT_EQ(index.depth(deep), 3);
    EXPECT_EQ(index.name(deep), L"deep");
    EXPECT_EQ(index.path(deep), L"docs/sub/deep");
    EXPECT_EQ(index.find(L"docs//sub/"), sub);
    EXPECT_EQ(index.find(L"docs/sub/deep/x.txt"), FolderIndex::none);
    EXPECT_EQ(index.find(L"nothing"), FolderIndex::none);
    // Subfolders and files come in the order they were first met.
    EXPECT_EQ(index.subfolders(index.root()), (std::vector<int>{docs, foundNode(index, L"other")}));
    EXPECT_EQ(index.subfolders(docs), std::vector<int>{sub});
    EXPECT_EQ(index.files(docs), (std::vector<int>{2, 3}));
    EXPECT_EQ(index.folderRecord(docs), 1);
    EXPECT_EQ(index.recordDosDate(docs), 2);
    EXPECT_EQ(index.folderRecord(sub), FolderIndex::none);
    EXPECT_EQ(index.nodeOf(0), deep);
    EXPECT_EQ(index.nodeOf(1), docs);
    EXPECT_EQ(index.subtreeEntries(docs), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(index.subtreeEntries(index.root()), (std::vector<int>{1, 2, 3, 0, 4}));
    EXPECT_EQ(index.subtreeEntries(deep), std::vector<int>{0});
}

// A file "a/b" and a folder "a/b/" are two entries of one folder "a": a file row and a node.
TEST(FolderIndexTest, FileBesideFolderOfTheSameName) {
    FolderIndex index = indexOf({{L"a/b", 7}, {L"a/b/"}, {L"a/b/c", 3}});
    int a = foundNode(index, L"a");
    int b = foundNode(index, L"a/b");
    EXPECT_EQ(index.files(a), std::vector<int>{0});
    EXPECT_EQ(index.subfolders(a), std::vector<int>{b});
    EXPECT_EQ(index.folderRecord(b), 1);
    EXPECT_EQ(index.files(b), std::vector<int>{2});
    EXPECT_EQ(index.totalSize(a), 10u);
    EXPECT_EQ(index.totalSize(b), 3u);
}

// Folders differ by their exact names, as the archive has them.
TEST(FolderIndexTest, LetterCaseMakesDistinctFolders) {
    FolderIndex index = indexOf({{L"Docs/a"}, {L"docs/b"}, {L"DOCS/"}});
    EXPECT_EQ(index.subfolders(index.root()).size(), 3u);
    EXPECT_EQ(index.files(foundNode(index, L"Docs")), std::vector<int>{0});
    EXPECT_EQ(index.files(foundNode(index, L"docs")), std::vector<int>{1});
    EXPECT_EQ(index.folderRecord(foundNode(index, L"DOCS")), 2);
}

TEST(FolderIndexTest, DeepAndLongNames) {
    const int levels = 2000;
    std::wstring path;
    for (int level = 0; level < levels; ++level) {
        path += std::wstring(level % 2 == 0 ? 255 : 1, static_cast<wchar_t>(L'a' + level % 26));
        path += L'/';
    }
    std::wstring file = path + std::wstring(300, L'f');
    FolderIndex index = indexOf({{file, 9}, {path}});
    path.pop_back();
    int deepest = foundNode(index, path.c_str());
    EXPECT_EQ(index.getNodeCount(), levels + 1);
    EXPECT_EQ(index.depth(deepest), levels);
    EXPECT_EQ(index.path(deepest), path);
    EXPECT_EQ(index.files(deepest), std::vector<int>{0});
    EXPECT_EQ(index.folderRecord(deepest), 1);
    EXPECT_EQ(index.totalSize(index.root()), 9u);
    EXPECT_EQ(index.subtreeEntries(index.root()), (std::vector<int>{1, 0}));
    EXPECT_EQ(index.relativeName(file, false, index.parent(deepest)),
              std::wstring(index.name(deepest)) + L"/" + std::wstring(300, L'f'));
}

// Names in directory order, with folders recorded for some and implied for others.
std::vector<Named> scatteredNames() {
    std::vector<Named> names;
    std::mt19937 random(24);
    for (int entry = 0; entry < 3000; ++entry) {
        std::wstring name;
        int depth = static_cast<int>(random() % 6);
        for (int level = 0; level < depth; ++level) {
            name += L"d" + std::to_wstring(random() % 4) + L"/";
        }
        if (random() % 5 == 0) {
            names.push_back({name});
        } else {
            names.push_back({name + L"f" + std::to_wstring(entry), random() % 1000});
        }
    }
    return names;
}

// Batches come in any order and of any size: the tree, the files of each folder and its totals
// are those of all entries in one batch.
TEST(FolderIndexTest, ShuffledBatchesGiveTheSameTree) {
    std::vector<Named> names = scatteredNames();
    std::vector<FolderEntry> entries = entriesOf(names);
    FolderIndex whole;
    whole.add(entries);

    std::mt19937 random(7);
    std::vector<FolderEntry> shuffled = entries;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    FolderIndex inBatches;
    for (auto start = shuffled.begin(); start != shuffled.end();) {
        auto end = start + std::min<std::ptrdiff_t>(1 + random() % 500, shuffled.end() - start);
        inBatches.add(std::vector<FolderEntry>(start, end));
        start = end;
    }
    EXPECT_EQ(treeOf(inBatches), treeOf(whole));
    std::vector<int> all = inBatches.subtreeEntries(inBatches.root());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.size(), entries.size());
    EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end());
}

// A folder's totals hold everything at any depth below it, whatever order the entries came in.
TEST(FolderIndexTest, TotalsAddUpEverythingBelow) {
    std::vector<Named> names = scatteredNames();
    FolderIndex index = indexOf(names);
    for (int node = 0; node < index.getNodeCount(); ++node) {
        std::uint64_t size = 0;
        std::uint64_t packed = 0;
        for (int entry : index.subtreeEntries(node)) {
            size += names[entry].size;
            packed += names[entry].size / 2;
        }
        EXPECT_EQ(index.totalSize(node), size) << narrow(index.path(node));
        EXPECT_EQ(index.totalPackedSize(node), packed) << narrow(index.path(node));
    }
}

struct RelativeCase {
    const wchar_t* entryName;
    const wchar_t* folder;
    const wchar_t* expected;
};

TEST(FolderIndexTest, NamesRelativeToAFolder) {
    const std::vector<Named> names = {{L"docs/sub/b.txt"}, {L"docs/sub/"}, {L"docs/a.txt"},
                                      {L"top.txt"},        {L"other/c"},   {L"docs/sub/x/"}};
    FolderIndex index = indexOf(names);
    const RelativeCase cases[] = {
        {L"docs/sub/b.txt", L"", L"docs/sub/b.txt"},
        {L"docs/sub/b.txt", L"docs", L"sub/b.txt"},
        {L"docs/sub/b.txt", L"docs/sub", L"b.txt"},
        {L"docs/sub/", L"docs", L"sub/"},
        {L"docs/sub/", L"docs/sub", L""},
        {L"docs/sub/x/", L"docs", L"sub/x/"},
        {L"docs/a.txt", L"docs", L"a.txt"},
        // Not below the folder: the whole path.
        {L"other/c", L"docs", L"other/c"},
        {L"docs/a.txt", L"docs/sub", L"docs/a.txt"},
        // Left-out parts are left out of relative names too.
        {L"docs//sub/./b.txt", L"docs", L"sub/b.txt"},
    };
    for (const RelativeCase& test : cases) {
        std::wstring name = test.entryName;
        bool folder = name.back() == L'/';
        EXPECT_EQ(index.relativeName(name, folder, foundNode(index, test.folder)), test.expected)
            << narrow(test.entryName) << " in [" << narrow(test.folder) << "]";
    }
}

// Empty parts, "." and ".." are left out of every name: each entry lies where its other parts put
// it, and a name with no part left lies in the root.
TEST(FolderIndexTest, HostileNamesAreLeftWithoutTheirEmptyAndDotParts) {
    const std::vector<Named> names = {
        {L"a//b", 1}, {L"/lead/c", 2}, {L"./a/./d", 4}, {L"../x", 8},   {L"a/../e", 16},
        {L"..", 32},  {L"", 64},       {L"/"},          {L"./"},        {L"a/../"},
        {L"//a//"},   {L"../../"},     {L"a/..", 128},  {L".//.", 256},
    };
    FolderIndex index = indexOf(names);
    EXPECT_EQ(treeOf(index), "[] record 7 + files 3 5 6 12 13 size 511/255\n"
                             "[a] record 9 files 0 2 4 size 21/10\n"
                             "[lead] files 1 size 2/1\n");
    int a = foundNode(index, L"a");
    // The folder's record is the one numbered first; every one lies in its subtree.
    EXPECT_EQ(index.folderRecord(a), 9);
    EXPECT_EQ(index.subtreeEntries(a), (std::vector<int>{9, 10, 0, 2, 4}));
    EXPECT_EQ(index.nodeOf(7), index.root());
    EXPECT_EQ(index.nodeOf(11), index.root());
    EXPECT_EQ(index.relativeName(L"a/../e", false, a), L"e");
    EXPECT_EQ(index.relativeName(L"../x", false, index.root()), L"x");
    EXPECT_EQ(index.relativeName(L"", false, index.root()), L"");
    EXPECT_EQ(index.relativeName(L"//a//", true, a), L"");
    EXPECT_EQ(index.relativeName(L"../../", true, index.root()), L"");
}

// An entry lies in one place: a number given twice, or below 0, adds nothing.
TEST(FolderIndexTest, RepeatedOrNegativeIndexesAreIgnored) {
    FolderIndex index;
    FolderEntry first;
    first.index = 3;
    first.name = L"a/b";
    first.size = 5;
    index.add(first);
    FolderEntry again = first;
    again.name = L"c/d";
    index.add(again);
    FolderEntry negative = first;
    negative.index = -1;
    index.add(negative);
    EXPECT_EQ(index.getNodeCount(), 2);
    EXPECT_EQ(index.totalSize(index.root()), 5u);
    EXPECT_EQ(index.subtreeEntries(index.root()), std::vector<int>{3});
    EXPECT_EQ(index.nodeOf(1), FolderIndex::none);
    index.clear();
    EXPECT_EQ(index.getNodeCount(), 1);
    EXPECT_EQ(index.nodeOf(3), FolderIndex::none);
}

// Indexes each entry as the reader gives it, keeping the names the index was given.
class IndexingVisitor : public KAV::ZipReader::Visitor {
public:
    void visitEntry(const KAV::ZipEntry& entry) override {
        names.emplace_back(entry.name);
        FolderEntry folderEntry;
        folderEntry.index = static_cast<int>(entry.directoryIndex);
        folderEntry.name = names.back();
        folderEntry.size = entry.uncompressedSize;
        folderEntry.packedSize = entry.compressedSize;
        folderEntry.folder = entry.folder;
        index.add(folderEntry);
    }

    // A deque never moves its names, so the views the index was given stay whole.
    std::deque<std::wstring> names;
    FolderIndex index;
};

// The reader gives "/" for the "\" of names made on DOS, OS/2, NTFS and VFAT hosts, and keeps it
// in a Unix host's names, where it is a character of the name.
TEST(FolderIndexTest, TakesBackslashNamesAsTheReaderGivesThem) {
    std::string path = KAV_ARCHIVE_FIXTURES "/python-backslash-hosts.zip";
    KAV::ZipReader reader;
    ASSERT_EQ(reader.open(std::wstring(path.begin(), path.end()).c_str()), 0);
    IndexingVisitor visitor;
    ASSERT_EQ(reader.walk(visitor), KAV::ZipReader::ScanEnd::complete);
    const FolderIndex& index = visitor.index;
    EXPECT_EQ(index.folderRecord(foundNode(index, L"dos/folder")), 1);
    EXPECT_EQ(index.files(foundNode(index, L"os2")), std::vector<int>{2});
    EXPECT_EQ(index.files(foundNode(index, L"ntfs/sub")), std::vector<int>{3});
    EXPECT_EQ(index.files(foundNode(index, L"vfat")), std::vector<int>{4});
    EXPECT_EQ(index.files(foundNode(index, L"\u00e4")), std::vector<int>{0});
    EXPECT_EQ(index.files(index.root()), std::vector<int>{5});
    EXPECT_EQ(visitor.names[5], L"unix\\d.txt");
    EXPECT_EQ(index.relativeName(visitor.names[3], false, foundNode(index, L"ntfs")), L"sub/b.txt");
}

} // namespace
