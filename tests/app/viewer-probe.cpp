// viewer-probe COMMAND: drives a running viewer from another process, for scripts and benchmarks.
//   listed TIMEOUT_MS  waits until the viewer's listing is done; prints its window rectangle
//                      ("geometry X Y WIDTH HEIGHT"), row count, summary and title (UTF-8)
//   close              asks the viewer to close
//   ping WINDOW        sends the window (a handle, in decimal) empty messages until it goes away,
//                      then prints the longest it took to answer one ("longest_answer_ms MS")
#include "tests/app/ViewerProbe.h"
#include "foundation/StringConverter.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

int listed(DWORD timeout) {
    HWND viewer = ViewerProbe::waitForWindow(0, timeout);
    const std::wstring summary =
        viewer != nullptr ? ViewerProbe::waitForSummary(viewer, timeout) : std::wstring();
    if (summary.empty()) {
        std::fputs("viewer-probe: no finished listing\n", stderr);
        return exitFailure;
    }
    RECT rect{};
    GetWindowRect(viewer, &rect);
    std::printf("geometry %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    std::printf("rows %d\n", ViewerProbe::rowCount(viewer));
    std::printf("summary %ls\n", summary.c_str());
    wchar_t title[1024] = {};
    GetWindowTextW(viewer, title, 1024);
    std::printf("title %s\n", KAV::toUtf8(title).c_str());
    return 0;
}

int close() {
    HWND viewer = ViewerProbe::waitForWindow(0, 0);
    if (viewer == nullptr) {
        return exitFailure;
    }
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    return 0;
}

int ping(HWND window) {
    std::printf("longest_answer_ms %.1f\n", ViewerProbe::longestAnswer(window));
    return 0;
}

int usage() {
    std::fputs("usage: viewer-probe listed TIMEOUT_MS | close | ping WINDOW\n", stderr);
    return exitUsage;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"listed") == 0) {
        return listed(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    }
    if (argc == 2 && std::wcscmp(argv[1], L"close") == 0) {
        return close();
    }
    if (argc == 3 && std::wcscmp(argv[1], L"ping") == 0) {
        return ping(reinterpret_cast<HWND>(std::wcstoull(argv[2], nullptr, 10)));
    }
    return usage();
}
