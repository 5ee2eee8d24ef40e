// Entries whose bytes overlap another's: the zip bombs' constructions, hand-made extents at their
// edges, and the archives of real tools, where no entry overlaps.
#include "extract/EntryOverlap.h"
#include "extract/CollectingParser.h"
#include "tests/extract/ExtractTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace {

using namespace ExtractTesting;
using KAV::EntryOverlap;
using Extent = KAV::EntryOverlap::Extent;

TEST(EntryOverlap, FindsEachExtentThatSharesAByteWithAnother) {
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* shape;
        std::vector<Extent> extents;
        std::vector<bool> overlapping;
    };
    const Case cases[] = {
        {"one after the other, touching", {{0, 10}, {10, 20}, {20, 30}}, {false, false, false}},
        {"out of order, touching", {{20, 30}, {0, 10}, {10, 20}}, {false, false, false}},
        {"one start twice", {{0, 10}, {30, 40}, {0, 10}}, {true, false, true}},
        {"reaching one byte into the next", {{0, 11}, {10, 20}, {20, 30}}, {true, true, false}},
        {"one holding the rest",
         {{0, 100}, {10, 20}, {40, 50}, {200, 210}},
         {true, true, true, false}},
        {"the first reaching past a later one", {{50, 60}, {0, 55}, {20, 30}}, {true, true, true}},
        {"an end at the largest offset", {{0, largest}, {largest - 1, largest}}, {true, true}},
        {"one entry", {{0, 10}}, {false}},
        {"none", {}, {}},
    };
    for (const Case& example : cases) {
        EXPECT_EQ(EntryOverlap::overlapping(example.extents), example.overlapping) << example.shape;
    }
}

TEST(EntryOverlap, AnExtentRunsFromTheLocalHeaderOverTheNameAndThePackedData) {
    KAV::ZipEntry entry;
    entry.localHeaderOffset = 100;
    entry.nameLength = 5;
    entry.compressedSize = 1000;
    EXPECT_EQ(EntryOverlap::extentOf(entry).start, 100u);
    EXPECT_EQ(EntryOverlap::extentOf(entry).end, 100u + 30 + 5 + 1000);
    // Found by a forward walk that was cut before the sizes: only the header is known.
    entry.sizesKnown = false;
    EXPECT_EQ(EntryOverlap::extentOf(entry).end, 100u + 30 + 5);
    entry.sizesKnown = true;
    entry.compressedSize = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(EntryOverlap::extentOf(entry).end, std::numeric_limits<std::uint64_t>::max());
}

TEST(EntryOverlap, TheDirectorysReadMarksTheEntriesOfEachBombAndNoSoundOne) {
    struct Case {
        const char* archive;
        std::vector<std::wstring> sound;
    };
    for (const Case& example : {Case{"bomb-shared-header.zip", {L"sound.txt"}},
                                Case{"bomb-overlap.zip", {}}, Case{"bomb-quoted.zip", {}}}) {
        // The directory's read marks them.
        std::vector<KAV::ExtractionEntry> entries = archiveEntries(extractFixture(example.archive));
        ASSERT_GE(entries.size(), 3u) << example.archive;
        for (const auto& entry : entries) {
            const bool sound = std::find(example.sound.begin(), example.sound.end(), entry.name) !=
                               example.sound.end();
            EXPECT_EQ(entry.overlapsAnother, !sound)
                << example.archive << " " << testing::PrintToString(entry.name);
        }
    }
}

TEST(EntryOverlap, MarksNoEntryOfTheArchivesOfRealTools) {
    for (const auto& file : std::filesystem::directory_iterator(KAV_ARCHIVE_FIXTURES)) {
        const std::string name = file.path().filename().string();
        // Hand-made: two entries there point at one local header, as a bomb's do.
        if (name == "central-without-local.zip") {
            continue;
        }
        KAV::CollectingParser directory;
        // Not an archive, or a part of a split one.
        if (directory.read(file.path().wstring().c_str()) != 0) {
            continue;
        }
        for (const auto& entry : directory.entries) {
            EXPECT_FALSE(entry.overlapsAnother)
                << name << " " << testing::PrintToString(entry.name);
        }
    }
}

} // namespace
