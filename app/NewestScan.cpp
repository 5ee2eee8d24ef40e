#include "app/NewestScan.h"

#include "entries/EntryList.h"
#include "entries/KavZipFileParser.h"

namespace KAV {

namespace {

// Waits for the thread to end while answering the messages other threads send to this one, so
// that a scan thread whose shell lookups send to this thread can run on to its end.
void waitAnsweringSends(HANDLE thread) {
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

void NewestScan::start(KavZipFileParser& scanner) {
    threadId = scanner.getThreadId();
    serial = scanner.getSerial();
    entryList.follow(serial);
    thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
    scanner.start();
}

void NewestScan::stop() {
    if (threadId != 0) {
        PostThreadMessageW(threadId, WM_PARSER_QUIT, 0, 0);
        threadId = 0;
    }
    // Whatever the stopped scan still leaves is freed, never shown.
    serial = 0;
    entryList.follow(0);
    if (thread != nullptr) {
        waitAnsweringSends(thread);
        CloseHandle(thread);
        thread = nullptr;
    }
}

} // namespace KAV
