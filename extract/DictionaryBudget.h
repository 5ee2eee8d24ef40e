// The memory that the dictionaries (or windows, or models) of the entries being decoded at once may
// hold together, shared by a run's workers. A decoder reserves what its entry's header asks for
// before it makes its state, and the reservation is returned when the entry ends. A worker whose
// reservation does not fit waits, in the order the workers asked, until others return theirs; one
// alone always gets it, however large, so that no entry the per-entry limit allows is stuck.
#pragma once

#include "extract/DecodeResult.h"
#include "extract/DictionaryLimit.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace KAV {

// As much as one entry may ask for: the 32-bit build never holds more than one largest
// dictionary at a time.
constexpr std::uint64_t defaultDictionaryBudget = defaultDictionaryLimit;

class DictionaryBudget {
public:
    // `total` bytes shared; `entryLimit`, what a decoder refuses beyond (needsMemory).
    explicit DictionaryBudget(std::uint64_t total = defaultDictionaryBudget,
                              std::uint64_t entryLimit = defaultDictionaryLimit)
        : total(total), limit(entryLimit) {}
    DictionaryBudget(const DictionaryBudget&) = delete;
    DictionaryBudget& operator=(const DictionaryBudget&) = delete;

    std::uint64_t entryLimit() const { return limit; }
    // The bytes reserved now, and the most that were ever reserved at once.
    std::uint64_t held() const;
    std::uint64_t peak() const;
    // The reservations waiting for room.
    std::size_t waiters() const;

    // One entry's hold on the budget, returned when released or destroyed.
    class Reservation {
    public:
        // `stop`, when given and set, ends a wait as cancelled.
        Reservation(DictionaryBudget& budget, const std::atomic<bool>* stop)
            : budget(budget), stop(stop) {}
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation() { release(); }

        std::uint64_t entryLimit() const { return budget.limit; }
        std::uint64_t bytes() const { return held; }
        // Holds at least `bytes`, waiting for room. A hold as large is kept; a larger one is
        // returned first and asked for whole, so that no worker waits while it holds a part.
        DecodeResult reserve(std::uint64_t bytes);
        void release();

    private:
        DictionaryBudget& budget;
        const std::atomic<bool>* stop;
        std::uint64_t held = 0;
    };

private:
    bool take(std::uint64_t bytes, const std::atomic<bool>* stop);
    void give(std::uint64_t bytes);
    bool fits(std::uint64_t bytes) const {
        return reserved == 0 || (reserved <= total && bytes <= total - reserved);
    }

    const std::uint64_t total;
    const std::uint64_t limit;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::uint64_t reserved = 0;
    std::uint64_t most = 0;
    // The waiting reservations' tickets, first come first: the front one alone may take room, so
    // that a large entry is not passed over forever by smaller ones that fit.
    std::deque<std::uint64_t> queue;
    std::uint64_t nextTicket = 0;
};

} // namespace KAV
