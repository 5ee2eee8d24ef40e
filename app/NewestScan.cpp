/*
 * Starts a scanner's thread and later stops it, telling the list through a serial number whose
 * rows to take.
 */
#include "app/NewestScan.h"

#include "entries/EntryList.h"
#include "entries/KavZipFileParser.h"
#include "window/ThreadWait.h"

namespace KAV {

void NewestScan::start(KavZipFileParser& scanner) {
    threadId = scanner.getThreadId();
    serial = scanner.getSerial();
    entryList.follow(serial);
    // Opened before the thread runs, as the scanner may be gone soon after.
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
