#include "extract/DictionaryBudget.h"

#include <algorithm>
#include <chrono>

namespace KAV {

namespace {

// How often a waiting reservation looks at its stop flag, which is set from other threads.
constexpr std::chrono::milliseconds stopLook(20);

} // namespace

std::uint64_t DictionaryBudget::held() const {
    std::lock_guard<std::mutex> hold(lock);
    return reserved;
}

std::uint64_t DictionaryBudget::peak() const {
    std::lock_guard<std::mutex> hold(lock);
    return most;
}

std::size_t DictionaryBudget::waiters() const {
    std::lock_guard<std::mutex> hold(lock);
    return queue.size();
}

bool DictionaryBudget::take(std::uint64_t bytes, const std::atomic<bool>* stop) {
    std::unique_lock<std::mutex> hold(lock);
    const std::uint64_t ticket = nextTicket++;
    queue.push_back(ticket);
    while (queue.front() != ticket || !fits(bytes)) {
        if (stop == nullptr) {
            changed.wait(hold);
            continue;
        }
        if (stop->load()) {
            queue.erase(std::find(queue.begin(), queue.end(), ticket));
            // The one behind it may be first now.
            changed.notify_all();
            return false;
        }
        changed.wait_for(hold, stopLook);
    }
    queue.pop_front();
    reserved += bytes;
    most = std::max(most, reserved);
    // The next in line may fit beside it.
    changed.notify_all();
    return true;
}

void DictionaryBudget::give(std::uint64_t bytes) {
    std::lock_guard<std::mutex> hold(lock);
    reserved -= bytes;
    changed.notify_all();
}

DecodeResult DictionaryBudget::Reservation::reserve(std::uint64_t bytes) {
    if (bytes <= held) {
        return DecodeResult{};
    }
    release();
    if (!budget.take(bytes, stop)) {
        return failure(DecodeStatus::cancelled, L"cancelled");
    }
    held = bytes;
    return DecodeResult{};
}

void DictionaryBudget::Reservation::release() {
    if (held > 0) {
        budget.give(held);
        held = 0;
    }
}

} // namespace KAV
