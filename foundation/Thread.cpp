#include "foundation/Thread.h"

#include "foundation/Exception.h"

#include <utility>

namespace KAV {

namespace {

constexpr DWORD resumeFailed = 0xFFFFFFFF;

} // namespace

// Runs the body, unless the object was destroyed before its start; the object is not touched
// afterwards, since `run` may have deleted it.
unsigned WINAPI Thread::threadStart(void* argument) {
    auto* thread = static_cast<Thread*>(argument);
    if (thread != nullptr && !thread->abandoned) {
        thread->run();
    }
    return 1;
}

Thread::Thread(unsigned stackSize, std::intptr_t parameter) : parameter(parameter) {
    std::uintptr_t created =
        _beginthreadex(nullptr, stackSize, threadStart, this, CREATE_SUSPENDED, &threadId);
    if (created == 0 || created == ~static_cast<std::uintptr_t>(0)) {
        handle = nullptr;
        throw InvalidHandleException("Failed to create a thread", static_cast<int>(GetLastError()));
    }
    handle = reinterpret_cast<HANDLE>(created);
}

Thread::~Thread() {
    HANDLE owned = std::exchange(handle, nullptr);
    if (owned == nullptr) {
        return;
    }
    if (!started) {
        abandoned = true;
        if (ResumeThread(owned) != resumeFailed) {
            WaitForSingleObject(owned, INFINITE);
        }
    }
    CloseHandle(owned);
}

void Thread::run() {}

DWORD Thread::start() {
    started = true;
    return ResumeThread(handle);
}

} // namespace KAV
