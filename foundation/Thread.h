// Base of an object that owns one thread: created suspended, started by `start`, running `run`.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"

#include <atomic>
#include <cstdint>

namespace KAV {

class Thread : public Object {
public:
    // A stack size of 0 means the default. Throws InvalidHandleException when no thread can be
    // made.
    Thread(unsigned stackSize, std::intptr_t parameter);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // A thread that was never started is resumed to end at once, without running `run`, and
    // waited for. A started one is only let go of, never waited for, so `run` may delete its own
    // object.
    ~Thread() override;

    virtual void run();
    // Resumes the thread; the previous suspend count, or all ones on failure.
    virtual DWORD start();

    DWORD getThreadId() const { return threadId; }
    HANDLE getHandle() const { return handle; }

protected:
    std::intptr_t parameter;
    unsigned threadId = 0;
    HANDLE handle = nullptr;

private:
    static unsigned WINAPI threadStart(void* argument);

    bool started = false;
    // Set before a never-started thread is resumed to end; read by its start routine.
    std::atomic<bool> abandoned{false};
};

} // namespace KAV
