#include "foundation/Thread.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace {

using KAV::Thread;

// Bounds a wait that must end; reaching it means the thread is blocked or never ran.
constexpr DWORD deadlockLimit = 10000;

#ifdef _WIN32
constexpr DWORD watchAccess = SYNCHRONIZE | THREAD_QUERY_INFORMATION;
#else
constexpr DWORD watchAccess = SYNCHRONIZE;
#endif

// A handle of our own on a thread, valid whatever happens to the Thread object's handle.
class ThreadWatch {
public:
    explicit ThreadWatch(DWORD threadId) : handle(OpenThread(watchAccess, FALSE, threadId)) {}
    ~ThreadWatch() { CloseHandle(handle); }
    ThreadWatch(const ThreadWatch&) = delete;
    ThreadWatch& operator=(const ThreadWatch&) = delete;

    bool endsWithin(DWORD milliseconds) {
        return WaitForSingleObject(handle, milliseconds) == WAIT_OBJECT_0;
    }

    HANDLE handle;
};

std::atomic<bool> neverStartedRan{false};

class NeverStarted : public Thread {
public:
    NeverStarted() : Thread(0, 0) {}
    void run() override { neverStartedRan = true; }
};

// Destroying a thread that never started ends it, without its body, before the destructor
// returns.
TEST(Thread, NeverStartedThreadEndsWithoutRunning) {
    auto* thread = new NeverStarted;
    ThreadWatch watch(thread->getThreadId());
    ASSERT_NE(watch.handle, nullptr);
    delete thread;
    EXPECT_TRUE(watch.endsWithin(0));
    EXPECT_FALSE(neverStartedRan);
}

std::atomic<bool> selfDeleted{false};

class SelfDeleting : public Thread {
public:
    SelfDeleting() : Thread(0, 0) {}
    ~SelfDeleting() override { selfDeleted = true; }
    void run() override { delete this; }
};

TEST(Thread, RunMayDeleteItsOwnObject) {
    auto* thread = new SelfDeleting;
    ThreadWatch watch(thread->getThreadId());
    HANDLE owned = thread->getHandle();
    ASSERT_NE(watch.handle, nullptr);
    EXPECT_EQ(thread->start(), 1u);
    ASSERT_TRUE(watch.endsWithin(deadlockLimit));
    EXPECT_TRUE(selfDeleted);
#ifdef _WIN32
    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeThread(watch.handle, &exitCode));
    EXPECT_EQ(exitCode, 1u);
    DWORD flags;
    EXPECT_FALSE(GetHandleInformation(owned, &flags)) << "the object's handle is still open";
#else
    (void)owned;
#endif
}

// Runs until released, reporting what it saw of itself.
class Gated : public Thread {
public:
    Gated(unsigned stackSize, std::intptr_t parameter)
        : Thread(stackSize, parameter), gate(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Gated() override { CloseHandle(gate); }

    void run() override {
        seenThreadId = GetCurrentThreadId();
        seenParameter = parameter;
        WaitForSingleObject(gate, deadlockLimit);
    }

    HANDLE gate;
    std::atomic<DWORD> seenThreadId{0};
    std::atomic<std::intptr_t> seenParameter{0};
};

TEST(Thread, StartReturnsThePreviousSuspendCount) {
    Gated thread(0, 42);
    ThreadWatch watch(thread.getThreadId());
    EXPECT_EQ(thread.start(), 1u);
    EXPECT_EQ(thread.start(), 0u);
    SetEvent(thread.gate);
    ASSERT_TRUE(watch.endsWithin(deadlockLimit));
    EXPECT_EQ(thread.seenThreadId, thread.getThreadId());
    EXPECT_EQ(thread.seenParameter, 42);
}

TEST(Thread, BaseRunDoesNothingAndEnds) {
    Thread thread(0, 0);
    ThreadWatch watch(thread.getThreadId());
    EXPECT_NE(thread.getHandle(), nullptr);
    EXPECT_NE(thread.getThreadId(), 0u);
    EXPECT_EQ(thread.start(), 1u);
    EXPECT_TRUE(watch.endsWithin(deadlockLimit));
}

// The stack reserved for the calling thread, in bytes.
std::size_t currentStackSize() {
#ifdef _WIN32
    // The regions that share the reservation of a local variable make up the stack.
    MEMORY_BASIC_INFORMATION region{};
    VirtualQuery(&region, &region, sizeof region);
    void* reservation = region.AllocationBase;
    std::size_t size = 0;
    auto* next = static_cast<char*>(reservation);
    while (VirtualQuery(next, &region, sizeof region) == sizeof region &&
           region.AllocationBase == reservation) {
        size += region.RegionSize;
        next += region.RegionSize;
    }
    return size;
#else
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    std::size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
#endif
}

// What a new thread gets when it asks for no particular size.
std::size_t defaultStackSize() {
#ifdef _WIN32
    auto* image = reinterpret_cast<char*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(image);
    auto* headers = reinterpret_cast<IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    return headers->OptionalHeader.SizeOfStackReserve;
#else
    // The native stand-in gives the two megabytes a MinGW program reserves.
    return 2 << 20;
#endif
}

class StackMeasure : public Thread {
public:
    explicit StackMeasure(unsigned stackSize) : Thread(stackSize, 0) {}
    void run() override { size = currentStackSize(); }
    std::size_t size = 0;
};

std::size_t stackOfThreadWith(unsigned stackSize) {
    StackMeasure thread(stackSize);
    ThreadWatch watch(thread.getThreadId());
    thread.start();
    EXPECT_TRUE(watch.endsWithin(deadlockLimit));
    return thread.size;
}

TEST(Thread, StackSizeZeroGivesTheDefault) {
    EXPECT_EQ(stackOfThreadWith(0), defaultStackSize());
}

TEST(Thread, StackSizeIsPassedOn) {
    const unsigned larger = 4 * static_cast<unsigned>(defaultStackSize());
    EXPECT_GE(stackOfThreadWith(larger), larger);
}

#ifdef _WIN32
TEST(Thread, FailedCreationThrowsInvalidHandle) {
    // No 32-bit process has two gigabytes of address space left for one stack.
    const unsigned impossibleStack = 0x7FFFFFFF;
    try {
        Thread thread(impossibleStack, 0);
        FAIL() << "a thread with an impossible stack was created";
    } catch (const KAV::InvalidHandleException& exception) {
        EXPECT_STREQ(exception.getMessage(), "Failed to create a thread");
        EXPECT_NE(exception.getErrorNo(), 0);
    }
}
#endif

} // namespace
