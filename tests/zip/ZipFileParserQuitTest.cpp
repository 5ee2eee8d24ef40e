#include "tests/zip/ScanRun.h"
#include "tests/zip/ZipArchiveBuilder.h"
#include "zip/ZipFileParser.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ZipTesting::ScanRun;
using ZipTesting::ZipArchiveBuilder;
using ScanEnd = KAV::ZipFileParser::ScanEnd;

constexpr std::size_t manyEntries = 20000;
// Hooks that take a moment, as the program's do, keep a scan that missed the quit from ending
// before the quit could have been seen.
constexpr DWORD slowHookMilliseconds = 1;
constexpr UINT otherMessage = WM_USER + 1;

const std::vector<std::uint8_t>& manyEntryArchive() {
    static const std::vector<std::uint8_t> archive = [] {
        ZipArchiveBuilder builder;
        builder.local({"a1"});
        for (std::size_t index = 0; index < manyEntries; ++index) {
            builder.central({"a1", 0, 1, 1});
        }
        return builder.end().bytes();
    }();
    return archive;
}

TEST(ZipFileParserQuit, WithoutQuitTheWholeArchiveIsReported) {
    ScanRun run(manyEntryArchive());
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.report().entries.size(), manyEntries);
    EXPECT_EQ(run.output(), "Completed\n");
    EXPECT_EQ(run.report().scanEnds, std::vector<ScanEnd>{ScanEnd::complete});
}

struct QuitCase {
    const char* name;
    int messagesBefore;
    // Lets the scan thread begin draining the messages before the quit is posted.
    DWORD pauseBeforeQuit;
    int messagesAfter;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const QuitCase& example, std::ostream* stream) {
    *stream << example.name;
}

class ZipFileParserQuitPosted : public testing::TestWithParam<QuitCase> {};

// How many of the messages were posted.
int postOtherMessages(DWORD threadId, int count) {
    int posted = 0;
    for (int index = 0; index < count; ++index) {
        posted += PostThreadMessageW(threadId, otherMessage, 0, 0) ? 1 : 0;
    }
    return posted;
}

// Whenever after `start` the quit is posted, the scan stops short of its end without the end line.
TEST_P(ZipFileParserQuitPosted, StopsTheScan) {
    const QuitCase& example = GetParam();
    ScanRun run(manyEntryArchive(), false, slowHookMilliseconds);
    ASSERT_EQ(run.load(), 0);
    ASSERT_TRUE(run.start());
    // Checked after the scan, since the standard output is still captured until then.
    int otherPosted = postOtherMessages(run.threadId(), example.messagesBefore);
    if (example.pauseBeforeQuit != 0) {
        Sleep(example.pauseBeforeQuit);
    }
    bool quitPosted = PostThreadMessageW(run.threadId(), KAV::WM_PARSER_QUIT, 0, 0) != FALSE;
    otherPosted += postOtherMessages(run.threadId(), example.messagesAfter);
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_TRUE(quitPosted);
    EXPECT_EQ(otherPosted, example.messagesBefore + example.messagesAfter);
    EXPECT_LT(run.report().entries.size(), manyEntries);
    EXPECT_EQ(run.output(), "");
    EXPECT_EQ(run.report().scanEnds, std::vector<ScanEnd>{ScanEnd::stopped});
    EXPECT_TRUE(run.report().destroyed);
}

const QuitCase quitCases[] = {
    {"RightAfterStart", 0, 0, 0},
    {"AmongOtherMessages", 3, 0, 3},
    {"WhileOtherMessagesAreDrained", 5, 25, 0},
    {"BeforeOtherMessages", 0, 0, 5},
};

INSTANTIATE_TEST_SUITE_P(Moments, ZipFileParserQuitPosted, testing::ValuesIn(quitCases),
                         [](const testing::TestParamInfo<QuitCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
