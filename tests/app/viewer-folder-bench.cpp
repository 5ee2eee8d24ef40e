// viewer-folder-bench ARCHIVE BIG MANY: opens the archive in the real main window and reports,
// one "key value" line each, in milliseconds: a click on the folder BIG in the pane until its
// rows are painted, the opening of the node MANY (its folders added and the pane painted), and
// Backspace from BIG until the archive's root is painted, and a filter keystroke there (the
// root's whole subtree searched and its matches painted). Both folders lie in the archive's root.
#include "tests/app/ViewerBench.h"

#include "app/FolderPane.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

using ViewerBench::now;
using ViewerBench::report;

void dispatchWaiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The root's folder of that name in the pane, the root opened for it.
HTREEITEM rootFolder(KAV::FolderPane& pane, const std::wstring& name) {
    const HTREEITEM root = pane.archiveItem();
    pane.expand(root, TVE_EXPAND);
    wchar_t text[260];
    for (HTREEITEM item = pane.getChild(root); item != nullptr; item = pane.getNextSibling(item)) {
        if (pane.getItemText(item, text, 260) && name == text) {
            return item;
        }
    }
    return nullptr;
}

// Selects the item as a click does, and waits until the list has painted the rows it shows.
double timeSelection(KAV::VedUzoDizuVurere& viewer, HTREEITEM item) {
    const double started = now();
    SendMessageW(viewer.getFolderPane().getHwnd(), TVM_SELECTITEM, TVGN_CARET,
                 reinterpret_cast<LPARAM>(item));
    dispatchWaiting();
    UpdateWindow(viewer.getListView().getHwnd());
    UpdateWindow(viewer.getFolderPane().getHwnd());
    return now() - started;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: viewer-folder-bench ARCHIVE BIG MANY\n", stderr);
        return 2;
    }
    ViewerBench::BenchViewer bench;
    KAV::VedUzoDizuVurere& viewer = bench.viewer();
    viewer.openFile(argv[1]);
    while (!bench.summaryShown()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        dispatchWaiting();
    }
    dispatchWaiting();
    KAV::FolderPane& pane = viewer.getFolderPane();
    const HTREEITEM big = rootFolder(pane, argv[2]);
    const HTREEITEM many = rootFolder(pane, argv[3]);
    if (big == nullptr || many == nullptr) {
        std::fputs("viewer-folder-bench: no such folder in the archive's root\n", stderr);
        return 1;
    }
    UpdateWindow(pane.getHwnd());
    report("folder_click_ms", timeSelection(viewer, big));
    std::printf("rows %d\n", static_cast<int>(SendMessageW(viewer.getListView().getHwnd(),
                                                           LVM_GETITEMCOUNT, 0, 0)));

    SetFocus(viewer.getListView().getHwnd());
    const double backStarted = now();
    SendMessageW(viewer.getListView().getHwnd(), WM_KEYDOWN, VK_BACK, 0);
    dispatchWaiting();
    UpdateWindow(viewer.getListView().getHwnd());
    UpdateWindow(pane.getHwnd());
    report("backspace_ms", now() - backStarted);

    const double filterStarted = now();
    SetWindowTextW(viewer.getFilterBox().getHwnd(), L"report-0001");
    dispatchWaiting();
    UpdateWindow(viewer.getListView().getHwnd());
    report("root_filter_ms", now() - filterStarted);
    SetWindowTextW(viewer.getFilterBox().getHwnd(), L"");
    dispatchWaiting();

    const double expandStarted = now();
    pane.expand(many, TVE_EXPAND);
    dispatchWaiting();
    UpdateWindow(pane.getHwnd());
    report("expand_ms", now() - expandStarted);
    int children = 0;
    for (HTREEITEM item = pane.getChild(many); item != nullptr; item = pane.getNextSibling(item)) {
        ++children;
    }
    std::printf("subfolders %d\n", children);
    std::fflush(stdout);
    return 0;
}
