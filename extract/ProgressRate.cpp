#include "extract/ProgressRate.h"

#include <cmath>
#include <cwchar>

namespace KAV {

void ProgressRate::add(double seconds, std::uint64_t bytesDone, std::uint64_t count) {
    if (samples.empty()) {
        firstSeconds = seconds;
    }
    byteCount = count;
    samples.push_back({seconds, bytesDone});
    // One sample older than the span stays, so that the span is covered whole.
    while (samples.size() > 2 && seconds - samples[1].seconds >= spanSeconds) {
        samples.pop_front();
    }
}

bool ProgressRate::speed(double& bytesPerSecond) const {
    if (samples.size() < 2 || samples.back().seconds - firstSeconds < firstSpeedSeconds) {
        return false;
    }
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    bytesPerSecond =
        static_cast<double>(last.bytesDone - first.bytesDone) / (last.seconds - first.seconds);
    return true;
}

bool ProgressRate::timeLeft(double& seconds) const {
    double bytesPerSecond = 0;
    if (!speed(bytesPerSecond) || bytesPerSecond <= 0 || byteCount == 0 ||
        samples.back().seconds - firstSeconds < firstTimeLeftSeconds ||
        static_cast<double>(samples.back().bytesDone) <
            firstTimeLeftShare * static_cast<double>(byteCount)) {
        return false;
    }
    const std::uint64_t done = samples.back().bytesDone;
    seconds = static_cast<double>(byteCount > done ? byteCount - done : 0) / bytesPerSecond;
    return true;
}

std::wstring speedText(double bytesPerSecond) {
    static const wchar_t* const units[] = {L"KB/s", L"MB/s", L"GB/s"};
    double value = bytesPerSecond / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < sizeof units / sizeof units[0]) {
        value /= 1024;
        ++unit;
    }
    wchar_t text[32];
    std::swprintf(text, sizeof text / sizeof text[0], value < 100 ? L"%.1f %ls" : L"%.0f %ls",
                  value, units[unit]);
    return text;
}

std::wstring timeLeftText(double seconds) {
    const auto whole = static_cast<std::uint64_t>(std::ceil(seconds));
    const std::uint64_t hours = whole / 3600;
    const std::uint64_t minutes = whole / 60 % 60;
    const std::uint64_t rest = whole % 60;
    std::wstring text;
    if (hours > 0) {
        text = std::to_wstring(hours) + L" h " + std::to_wstring(minutes) + L" min";
    } else if (minutes > 0) {
        text = std::to_wstring(minutes) + L" min " + std::to_wstring(rest) + L" s";
    } else {
        text = std::to_wstring(rest) + L" s";
    }
    return text + L" left";
}

} // namespace KAV
