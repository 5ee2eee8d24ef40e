// The dictionary budget that a run's workers share: a reservation that fits is held at once, one
// that does not waits until another is returned, one alone always runs, and a stop ends a wait.
#include "extract/DictionaryBudget.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using KAV::DecodeStatus;
using KAV::DictionaryBudget;

// What happens while the second reservation waits, if it does.
enum class Then { nothing, otherReturns, runStops };
enum class Expected { heldAtOnce, heldOnceReturned, cancelled };

struct BudgetCase {
    const char* name;
    std::uint64_t total;
    // Held by another worker before the second asks.
    std::uint64_t otherHolds;
    std::uint64_t asked;
    Then then;
    Expected expected;
};

const BudgetCase budgetCases[] = {
    {"fits beside another", 100, 40, 60, Then::nothing, Expected::heldAtOnce},
    {"the whole budget alone", 100, 0, 100, Then::nothing, Expected::heldAtOnce},
    {"more than the budget alone", 100, 0, 300, Then::nothing, Expected::heldAtOnce},
    {"nothing asked of a full budget", 100, 100, 0, Then::nothing, Expected::heldAtOnce},
    {"waits until the other returns", 100, 50, 60, Then::otherReturns, Expected::heldOnceReturned},
    {"more than the budget waits for the last holder", 100, 10, 300, Then::otherReturns,
     Expected::heldOnceReturned},
    {"a stop ends the wait", 100, 90, 50, Then::runStops, Expected::cancelled},
};

// Yields until the reservation has returned or waits in the budget's queue.
void untilReturnedOrWaiting(const DictionaryBudget& budget, const std::atomic<bool>& returned) {
    while (!returned && budget.waiters() == 0) {
        std::this_thread::yield();
    }
}

TEST(DictionaryBudget, HoldsWhatFitsAndWaitsForTheRest) {
    for (const auto& example : budgetCases) {
        SCOPED_TRACE(example.name);
        DictionaryBudget budget(example.total);
        std::atomic<bool> stop{false};
        DictionaryBudget::Reservation other(budget, nullptr);
        ASSERT_TRUE(other.reserve(example.otherHolds).ok());
        DictionaryBudget::Reservation mine(budget, &stop);
        KAV::DecodeResult result;
        std::atomic<bool> returned{false};
        std::thread asking([&] {
            result = mine.reserve(example.asked);
            returned = true;
        });
        untilReturnedOrWaiting(budget, returned);
        EXPECT_EQ(returned.load(), example.expected == Expected::heldAtOnce);
        if (example.then == Then::otherReturns) {
            other.release();
        } else if (example.then == Then::runStops) {
            stop = true;
        }
        asking.join();
        EXPECT_EQ(budget.waiters(), 0u);
        if (example.expected == Expected::cancelled) {
            EXPECT_EQ(result.status, DecodeStatus::cancelled);
            EXPECT_EQ(result.reason, L"cancelled");
            EXPECT_EQ(mine.bytes(), 0u);
            EXPECT_EQ(budget.held(), example.otherHolds);
        } else {
            EXPECT_TRUE(result.ok());
            EXPECT_EQ(mine.bytes(), example.asked);
            EXPECT_EQ(budget.held(), other.bytes() + example.asked);
        }
        mine.release();
        other.release();
        EXPECT_EQ(budget.held(), 0u);
    }
}

TEST(DictionaryBudget, AReservationIsReturnedWhenItEnds) {
    DictionaryBudget budget(100);
    {
        DictionaryBudget::Reservation reservation(budget, nullptr);
        ASSERT_TRUE(reservation.reserve(70).ok());
        // A smaller ask keeps the hold; a larger one is held whole in its place.
        ASSERT_TRUE(reservation.reserve(20).ok());
        EXPECT_EQ(budget.held(), 70u);
        ASSERT_TRUE(reservation.reserve(90).ok());
        EXPECT_EQ(budget.held(), 90u);
    }
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_EQ(budget.peak(), 90u);
}

// Waiters are served in the order they asked: a large one is not passed over by a smaller one
// that would fit beside what is held.
TEST(DictionaryBudget, ALaterSmallerAskWaitsBehindALargerOne) {
    DictionaryBudget budget(100);
    std::atomic<bool> stop{false};
    DictionaryBudget::Reservation first(budget, nullptr);
    ASSERT_TRUE(first.reserve(60).ok());
    DictionaryBudget::Reservation large(budget, &stop);
    DictionaryBudget::Reservation small(budget, &stop);
    std::atomic<bool> largeHeld{false};
    std::thread largeAsking([&] {
        EXPECT_TRUE(large.reserve(80).ok());
        largeHeld = true;
    });
    untilReturnedOrWaiting(budget, largeHeld);
    EXPECT_FALSE(largeHeld);
    std::atomic<bool> smallHeld{false};
    std::thread smallAsking([&] {
        EXPECT_TRUE(small.reserve(20).ok());
        smallHeld = true;
    });
    while (!smallHeld && budget.waiters() < 2) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(smallHeld);
    first.release();
    largeAsking.join();
    smallAsking.join();
    EXPECT_EQ(budget.held(), 100u);
}

} // namespace
