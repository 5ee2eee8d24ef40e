// The speed and the time left of a run, from samples as the progress window takes them, and
// their texts.
#include "extract/ProgressRate.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using KAV::ProgressRate;

constexpr std::uint64_t megabyte = 1 << 20;

TEST(ProgressRate, FormatsSpeedsAndTimesLeft) {
    struct Speed {
        double bytesPerSecond;
        const wchar_t* text;
    };
    for (const Speed& speed :
         {Speed{0, L"0.0 KB/s"}, Speed{850 * 1024.0, L"850 KB/s"},
          Speed{1023 * 1024.0, L"1023 KB/s"}, Speed{1024 * 1024.0, L"1.0 MB/s"},
          Speed{12.34 * megabyte, L"12.3 MB/s"}, Speed{99.94 * megabyte, L"99.9 MB/s"},
          Speed{250.4 * megabyte, L"250 MB/s"}, Speed{1.25 * 1024 * megabyte, L"1.2 GB/s"},
          Speed{5000.0 * 1024 * megabyte, L"5000 GB/s"}}) {
        EXPECT_EQ(KAV::speedText(speed.bytesPerSecond), speed.text) << speed.bytesPerSecond;
    }
    struct Left {
        double seconds;
        const wchar_t* text;
    };
    for (const Left& left : {Left{0, L"0 s left"}, Left{0.2, L"1 s left"}, Left{59, L"59 s left"},
                             Left{59.5, L"1 min 0 s left"}, Left{65, L"1 min 5 s left"},
                             Left{3599, L"59 min 59 s left"}, Left{3600, L"1 h 0 min left"},
                             Left{7380, L"2 h 3 min left"}, Left{90000, L"25 h 0 min left"}}) {
        EXPECT_EQ(KAV::timeLeftText(left.seconds), left.text) << left.seconds;
    }
}

TEST(ProgressRate, TellsTheSpeedAfterHalfASecondAndTheTimeLeftAfterASecondAndAFewPercent) {
    struct Case {
        const char* what;
        double seconds;
        std::uint64_t done;
        bool speedTold;
        bool timeLeftTold;
    };
    // 10 MB a second of 100 MB, sampled every 100 ms from a start at 20 s.
    const Case cases[] = {
        {"the first sample", 0, 0, false, false},
        {"before half a second", 0.4, 4 * megabyte, false, false},
        {"at half a second", 0.5, 5 * megabyte, true, false},
        {"at a second", 1.0, 10 * megabyte, true, true},
    };
    for (const Case& example : cases) {
        ProgressRate rate;
        for (double seconds = 0; seconds <= example.seconds + 1e-9; seconds += 0.1) {
            rate.add(20 + seconds, static_cast<std::uint64_t>(seconds * 10 * megabyte),
                     100 * megabyte);
        }
        double speed = 0;
        double left = 0;
        EXPECT_EQ(rate.speed(speed), example.speedTold) << example.what;
        EXPECT_EQ(rate.timeLeft(left), example.timeLeftTold) << example.what;
        if (example.speedTold) {
            EXPECT_NEAR(speed, 10.0 * megabyte, 0.1 * megabyte) << example.what;
        }
        if (example.timeLeftTold) {
            EXPECT_NEAR(left, 9.0, 0.1) << example.what;
        }
    }
    // A few percent must be done: 1 MB a second of 100 MB tells no time left at 2 s.
    ProgressRate slow;
    for (double seconds = 0; seconds <= 2.0; seconds += 0.1) {
        slow.add(seconds, static_cast<std::uint64_t>(seconds * megabyte), 100 * megabyte);
    }
    double left = 0;
    EXPECT_FALSE(slow.timeLeft(left));
}

TEST(ProgressRate, FollowsAChangeOfSpeedOverTheLastFewSeconds) {
    ProgressRate rate;
    std::uint64_t done = 0;
    double seconds = 0;
    // 10 seconds at 10 MB/s, then 20 at 1 MB/s: the speed told is the recent one, not the average.
    for (; seconds < 10; seconds += 0.1) {
        rate.add(seconds, done, 1000 * megabyte);
        done += megabyte;
    }
    for (; seconds < 30; seconds += 0.1) {
        rate.add(seconds, done, 1000 * megabyte);
        done += megabyte / 10;
    }
    double speed = 0;
    ASSERT_TRUE(rate.speed(speed));
    EXPECT_NEAR(speed, 1.0 * megabyte, 0.05 * megabyte);
    double left = 0;
    ASSERT_TRUE(rate.timeLeft(left));
    EXPECT_NEAR(left, static_cast<double>(1000 * megabyte - done) / megabyte, 2.0);
}

} // namespace
