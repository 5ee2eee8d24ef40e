// Threads, events and per-thread message queues for the native build.
#include "native/Win32Native.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::size_t defaultStackSize = 2 << 20;
thread_local DWORD lastError = 0;
std::atomic<DWORD> nextThreadId{1};

// A kernel object that handles refer to; it lives while any handle or its own thread holds it.
struct KernelObject {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<int> references{1};
    virtual ~KernelObject() = default;
    virtual bool signaled() const = 0;
    virtual void consumeSignal() {}
};

// fetch_sub returns the count before the subtraction, so 1 means this was the last reference. A
// caller must not touch the object after this call unless it holds another reference.
void release(KernelObject* object) {
    if (object->references.fetch_sub(1) == 1) {
        delete object;
    }
}

struct ThreadObject : KernelObject {
    unsigned (*start)(void*) = nullptr;
    void* argument = nullptr;
    DWORD id = 0;
    // Guarded by mutex once the thread exists, like finished; threadMain calls start only after
    // this reaches 0.
    int suspendCount = 0;
    bool finished = false;
    bool signaled() const override { return finished; }
};

struct EventObject : KernelObject {
    bool manualReset = false;
    bool state = false;
    bool signaled() const override { return state; }
    void consumeSignal() override {
        if (!manualReset) {
            state = false;
        }
    }
};

struct MessageQueue {
    std::mutex mutex;
    std::deque<MSG> messages;
};

// Never destroyed: detached threads may still be ending while the process runs its exit code.
std::mutex& registryMutex = *new std::mutex;
std::map<DWORD, ThreadObject*>& threads = *new std::map<DWORD, ThreadObject*>;
// Shared ownership lets PostThreadMessageW finish with a queue whose thread has just ended and
// erased the entry.
std::map<DWORD, std::shared_ptr<MessageQueue>>& queues =
    *new std::map<DWORD, std::shared_ptr<MessageQueue>>;

thread_local DWORD currentThreadId = 0;

// Removes the thread's queue when the thread ends, as the system does.
struct QueueOwner {
    std::shared_ptr<MessageQueue> queue;
    ~QueueOwner() {
        if (queue) {
            std::lock_guard<std::mutex> lock(registryMutex);
            queues.erase(currentThreadId);
        }
    }
};
thread_local QueueOwner ownQueue;

// A thread gets its queue at its first PeekMessageW; until then PostThreadMessageW to it fails
// with ERROR_INVALID_THREAD_ID.
MessageQueue& queueOfCurrentThread() {
    if (!ownQueue.queue) {
        ownQueue.queue = std::make_shared<MessageQueue>();
        std::lock_guard<std::mutex> lock(registryMutex);
        queues[GetCurrentThreadId()] = ownQueue.queue;
    }
    return *ownQueue.queue;
}

void* threadMain(void* parameter) {
    auto* thread = static_cast<ThreadObject*>(parameter);
    // Set before start runs, so that GetCurrentThreadId answers the id given to the creator
    // instead of drawing a new one.
    currentThreadId = thread->id;
    {
        std::unique_lock<std::mutex> lock(thread->mutex);
        thread->changed.wait(lock, [thread] { return thread->suspendCount == 0; });
    }
    thread->start(thread->argument);
    {
        // Erasing the entry while the thread still holds its own reference keeps OpenThread from
        // finding a deleted object. It also comes before finished is set, so after a successful
        // wait on the thread OpenThread no longer finds its id.
        std::lock_guard<std::mutex> lock(registryMutex);
        threads.erase(thread->id);
    }
    {
        // Changed under the mutex, so that a waiter cannot miss it between testing signaled() and
        // going to sleep.
        std::lock_guard<std::mutex> lock(thread->mutex);
        thread->finished = true;
    }
    thread->changed.notify_all();
    release(thread);
    return nullptr;
}

} // namespace

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}

void Sleep(DWORD milliseconds) {
    usleep(static_cast<useconds_t>(milliseconds) * 1000);
}

// The coarse clock, like the system's tick count: a few milliseconds fine, and cheaper to read.
DWORD GetTickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // 12 s and 345,678,901 ns give 12,000 + 345 = 12,345; the cast keeps the low 32 bits.
    return static_cast<DWORD>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

DWORD GetCurrentThreadId() {
    // 0 means no id yet: a thread not started by _beginthreadex, such as the main one, draws its
    // id here from the counter that _beginthreadex uses too.
    if (currentThreadId == 0) {
        currentThreadId = nextThreadId++;
    }
    return currentThreadId;
}

std::uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned flags, unsigned* threadId) {
    auto* thread = new ThreadObject;
    thread->start = start;
    thread->argument = argument;
    thread->id = nextThreadId++;
    thread->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    thread->references = 2; // the handle returned and the running thread
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins the thread: waiters rely on finished, and the system frees its pthread
    // resources when it ends.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // The default is the two megabytes a MinGW program reserves, rather than glibc's eight.
    pthread_attr_setstacksize(&attributes, stackSize != 0 ? stackSize : defaultStackSize);
    {
        // Must come before pthread_create: a short thread could end and erase its id first, and an
        // entry added afterwards could outlive the object it points to.
        std::lock_guard<std::mutex> lock(registryMutex);
        threads[thread->id] = thread;
    }
    pthread_t native;
    int result = pthread_create(&native, &attributes, threadMain, thread);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        {
            std::lock_guard<std::mutex> lock(registryMutex);
            threads.erase(thread->id);
        }
        delete thread;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // The reference of the returned handle keeps the object readable here even if the thread has
    // already ended.
    if (threadId != nullptr) {
        *threadId = thread->id;
    }
    // Cast to the base first, because the other calls turn the void* of a handle back into a
    // KernelObject*.
    return reinterpret_cast<std::uintptr_t>(static_cast<KernelObject*>(thread));
}

DWORD ResumeThread(HANDLE handle) {
    auto* thread = dynamic_cast<ThreadObject*>(static_cast<KernelObject*>(handle));
    if (thread == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFF;
    }
    DWORD previous;
    {
        std::lock_guard<std::mutex> lock(thread->mutex);
        // For a thread created with CREATE_SUSPENDED the first call returns 1 and lets it start; a
        // second returns 0 and changes nothing.
        previous = static_cast<DWORD>(thread->suspendCount);
        if (thread->suspendCount > 0) {
            --thread->suspendCount;
        }
    }
    thread->changed.notify_all();
    return previous;
}

HANDLE OpenThread(DWORD, BOOL, DWORD threadId) {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto found = threads.find(threadId);
    if (found == threads.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    found->second->references++;
    return static_cast<KernelObject*>(found->second);
}

BOOL CloseHandle(HANDLE handle) {
    if (handle == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    release(static_cast<KernelObject*>(handle));
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (handle == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto* object = static_cast<KernelObject*>(handle);
    std::unique_lock<std::mutex> lock(object->mutex);
    auto ready = [object] { return object->signaled(); };
    // INFINITE needs its own branch: as a number it would be a timeout of 4,294,967,295 ms, about
    // 49.7 days. A timeout of 0 only tests the state.
    if (milliseconds == INFINITE) {
        object->changed.wait(lock, ready);
    } else if (!object->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
        return WAIT_TIMEOUT;
    }
    // The mutex is still held, so of several threads woken by one SetEvent on an auto-reset event
    // only the first passes; the others find state false and wait on.
    object->consumeSignal();
    return WAIT_OBJECT_0;
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, const wchar_t*) {
    auto* event = new EventObject;
    event->manualReset = manualReset != FALSE;
    event->state = initialState != FALSE;
    return static_cast<KernelObject*>(event);
}

BOOL SetEvent(HANDLE handle) {
    auto* event = dynamic_cast<EventObject*>(static_cast<KernelObject*>(handle));
    if (event == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The waiter may close the event as soon as it sees the state change.
    event->references++;
    {
        std::lock_guard<std::mutex> lock(event->mutex);
        event->state = true;
    }
    event->changed.notify_all();
    release(event);
    return TRUE;
}

// Returns at once when the queue is empty. Without PM_REMOVE the message stays in front, and the
// next call returns it again.
BOOL PeekMessageW(MSG* message, HWND, UINT, UINT, UINT remove) {
    MessageQueue& queue = queueOfCurrentThread();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.messages.empty()) {
        return FALSE;
    }
    *message = queue.messages.front();
    if (remove & PM_REMOVE) {
        queue.messages.pop_front();
    }
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<MessageQueue> queue;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto found = queues.find(threadId);
        if (found != queues.end()) {
            queue = found->second;
        }
    }
    // The registry lock is already released, so a post waits only for users of this one queue.
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->messages.push_back(MSG{nullptr, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

// Thread messages have no window, so there is nothing to translate or dispatch to.
BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageW(const MSG*) {
    return 0;
}
