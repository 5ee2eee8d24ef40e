// The real program started in a process of its own, as the shell starts it: its window once it
// shows, its close as the close box does it, and its end if it is still running at the last.
#pragma once

#include <windows.h>

#include <string>

namespace ViewerProbe {

// Where the program keeps its settings.
constexpr const wchar_t* profileKey = L"Software\\Veltrana\\Application\\VedUzoDizuVurere";

// Whether the program starts without settings (they are removed first), with those kept, or
// without settings but the folder pane hidden, so that the list is as wide as the window.
enum class Profile { fresh, kept, freshWithoutPane };

class ViewerProcess {
public:
    // Starts VedUzoDizuVurere.exe of this program's folder with the command line's arguments and
    // waits for its window; with `output`, its standard output and error go to that handle.
    explicit ViewerProcess(const std::wstring& arguments, HANDLE output = nullptr,
                           Profile profile = Profile::fresh);
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;
    ~ViewerProcess();

    DWORD id() const { return process.dwProcessId; }
    // Whether the window has shown and then shows, within 30 seconds, the status bar's summary
    // of a listing that has ended.
    bool waitForListing() const;
    // Whether the process ends within `timeout` milliseconds.
    bool ended(DWORD timeout) const;
    // Closes the window as its close box would and answers the exit code, or -1 if the process
    // did not end in time.
    long closeAndWait();

    bool started = false;
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
};

} // namespace ViewerProbe
