// The speed of a run and the time it has left, from its bytes done as a window samples them now
// and then: the speed over the last few seconds, so that it follows a change without jumping
// with each sample, and the time left only once a second has passed and a few percent are done,
// before which a guess would be wild. With their texts, "12.3 MB/s" and "1 min 5 s left".
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace KAV {

class ProgressRate {
public:
    // The span the speed is measured over.
    static constexpr double spanSeconds = 5.0;
    // No speed is told sooner than this.
    static constexpr double firstSpeedSeconds = 0.5;
    // No time left is told before both hold.
    static constexpr double firstTimeLeftSeconds = 1.0;
    static constexpr double firstTimeLeftShare = 0.03;

    // A sample: `seconds` since any fixed start, growing; the bytes done of `byteCount`.
    void add(double seconds, std::uint64_t bytesDone, std::uint64_t byteCount);
    // Bytes a second; false while it cannot be told yet.
    bool speed(double& bytesPerSecond) const;
    // Seconds left at the speed; false while it cannot be told yet.
    bool timeLeft(double& seconds) const;

private:
    struct Sample {
        double seconds;
        std::uint64_t bytesDone;
    };
    std::deque<Sample> samples;
    double firstSeconds = 0;
    std::uint64_t byteCount = 0;
};

// "850 KB/s", "12.3 MB/s", "1.2 GB/s": units of 1,024, a decimal below 100.
std::wstring speedText(double bytesPerSecond);
// "5 s left", "1 min 5 s left", "2 h 3 min left", rounded up to the second.
std::wstring timeLeftText(double seconds);

} // namespace KAV
