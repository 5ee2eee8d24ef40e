#include "foundation/Thread.h"

#include "foundation/Exception.h"

#include <utility>

namespace KAV {

namespace {

// Runs the body; the object is not touched afterwards, since `run` may have deleted it.
unsigned WINAPI threadStart(void* argument) {
    if (argument != nullptr) {
        static_cast<Thread*>(argument)->run();
    }
    return 1;
}

} // namespace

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
    if (owned != nullptr) {
        CloseHandle(owned);
    }
}

void Thread::run() {}

DWORD Thread::start() {
    return ResumeThread(handle);
}

} // namespace KAV
