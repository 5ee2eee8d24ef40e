#include "tests/app/ViewerProcess.h"

#include "tests/app/ViewerProbe.h"

namespace ViewerProbe {

namespace {

constexpr DWORD startTimeout = 20000;
constexpr DWORD listingTimeout = 30000;
constexpr DWORD exitTimeout = 10000;

} // namespace

ViewerProcess::ViewerProcess(const std::wstring& arguments, HANDLE output, Profile profile) {
    if (profile != Profile::kept) {
        RegDeleteTreeW(HKEY_CURRENT_USER, profileKey);
    }
    if (profile == Profile::freshWithoutPane) {
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(profileKey) + L"\\Windows").c_str(),
                        L"FolderPane", REG_SZ, L"0", 2 * sizeof(wchar_t));
    }
    std::wstring line = L"\"" + programFolder() + L"\\VedUzoDizuVurere.exe\"";
    if (!arguments.empty()) {
        line += L" " + arguments;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (output != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, output != nullptr, 0, nullptr,
                             nullptr, &startup, &process) != 0;
    if (started) {
        window = waitForWindow(process.dwProcessId, startTimeout);
    }
}

ViewerProcess::~ViewerProcess() {
    if (started) {
        if (!ended(0)) {
            TerminateProcess(process.hProcess, 0);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

bool ViewerProcess::waitForListing() const {
    return window != nullptr && !waitForSummary(window, listingTimeout).empty();
}

bool ViewerProcess::ended(DWORD timeout) const {
    return WaitForSingleObject(process.hProcess, timeout) == WAIT_OBJECT_0;
}

long ViewerProcess::closeAndWait() {
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!ended(exitTimeout)) {
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<long>(code);
}

} // namespace ViewerProbe
