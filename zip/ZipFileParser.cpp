#include "zip/ZipFileParser.h"

#include "foundation/StandardOutput.h"
#include "zip/ListingLine.h"

#include <utility>

namespace KAV {

namespace {

// How often the walk looks at its queue for WM_PARSER_QUIT, in milliseconds.
constexpr DWORD queueCheckInterval = 5;

} // namespace

ZipFileParser::ZipFileParser() : Thread(0, 0) {
    // A manual-reset event, not yet signalled. If its creation fails the handle is null, and
    // start() and run() then do without the handshake.
    queueReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

ZipFileParser::~ZipFileParser() {
    // The handle is still here only when run() has not taken it, as when the thread was never
    // started.
    if (queueReady != nullptr) {
        CloseHandle(queueReady);
    }
}

int ZipFileParser::load(const wchar_t* fileName) {
    if (int code = reader.open(fileName)) {
        throw code;
    }
    return 0;
}

DWORD ZipFileParser::start() {
    // The handle is copied first, because the new thread may finish and delete this object before
    // Thread::start() returns. From there on only locals are used.
    HANDLE ready = queueReady;
    DWORD previous = Thread::start();
    if (previous != 0xFFFFFFFF && ready != nullptr) {
        // Waiting here means that a quit posted after start() returns finds an existing queue.
        // run() has given up the handle by the time it signals, so closing it falls to this
        // method.
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }
    return previous;
}

// Drains the queue when the last look is a few milliseconds old; true when WM_PARSER_QUIT was among
// the messages. A look costs a server round trip under Wine, too much for every record.
bool ZipFileParser::stopRequested() {
    DWORD now = GetTickCount();
    if (stopped || now - lastQueueCheck < queueCheckInterval) {
        return stopped;
    }
    lastQueueCheck = now;
    stopped = !pumpMessages();
    return stopped;
}

// Drains the thread's queue; false when WM_PARSER_QUIT was among the messages.
bool ZipFileParser::pumpMessages() {
    bool keepGoing = true;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        Sleep(10);
        if (message.message == WM_PARSER_QUIT) {
            // The loop goes on after a quit until the queue is empty; the flag keeps the request
            // from being lost among later messages.
            keepGoing = false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return keepGoing;
}

void ZipFileParser::run() {
    // The first look at the queue creates it; from then on a posted quit is kept.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    // Clearing the member hands the handle over to start(), so the destructor does not close it a
    // second time.
    if (HANDLE ready = std::exchange(queueReady, nullptr)) {
        SetEvent(ready);
    }
    walk();
    // Nothing may touch a member after this. The hooks, onScanEnd() included, have all run by now.
    delete this;
}

ZipFileParser::ScanEnd ZipFileParser::walk() {
    entryCount = 0;
    encryptedCount = 0;
    plainCount = 0;
    stopped = false;
    // The first step looks at the queue at once.
    lastQueueCheck = GetTickCount() - queueCheckInterval;
    ScanEnd how = reader.walk(*this);
    if (how == ScanEnd::complete) {
        onDirectoryEnd();
    }
    onScanEnd(how);
    return how;
}

void ZipFileParser::visitEntry(const ZipEntry& entry) {
    if (entry.folder) {
        onFolder(entry);
        return;
    }
    ++entryCount;
    ++(entry.encrypted() ? encryptedCount : plainCount);
    onEntry(entry);
}

// Reached only from the central-directory walk, and only when the header count matched.
void ZipFileParser::onDirectoryEnd() {
    StandardOutput::write("Completed\n");
}

void ZipFileParser::onEntry(const ZipEntry& entry) {
    StandardOutput::write(listingLine(entry).c_str());
}

void ZipFileParser::onFolder(const ZipEntry& entry) {
    StandardOutput::write(listingLine(entry).c_str());
}

// Does nothing by default. It runs at the end of walk(), when the counts and `facts` are final and
// the object still exists.
void ZipFileParser::onScanEnd(ScanEnd) {}

} // namespace KAV
