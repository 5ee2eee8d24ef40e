// The scan of the archive shown, the newest, which alone fills the list: started for each archive
// opened, asked to quit and waited for when another replaces it or the window closes. A scanner
// deletes itself at its end, so only its thread's id, a handle to wait on and its serial number
// are kept.
#pragma once

#include <windows.h>

namespace KAV {

class EntryList;
class KavZipFileParser;

class NewestScan {
public:
    explicit NewestScan(EntryList& entryList) : entryList(entryList) {}
    NewestScan(const NewestScan&) = delete;
    NewestScan& operator=(const NewestScan&) = delete;
    ~NewestScan() { stop(); }

    // Lets the list take the loaded scanner's rows and starts its thread; the scan before must
    // have been stopped.
    void start(KavZipFileParser& scanner);
    // Asks the scan to quit and waits until it has; its rows are never shown.
    void stop();

    DWORD getThreadId() const { return threadId; }
    // The serial number the scan's rows and end come with; 0 once it is stopped.
    unsigned getSerial() const { return serial; }

private:
    EntryList& entryList;
    DWORD threadId = 0;
    unsigned serial = 0;
    HANDLE thread = nullptr;
};

} // namespace KAV
