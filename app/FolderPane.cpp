#include "app/FolderPane.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace KAV {

namespace {

const wchar_t allEntriesText[] = L"All entries";

} // namespace

void FolderPane::createIn(View* parent) {
    Args paneArgs;
    paneArgs.set(Key::exStyle, WS_EX_CLIENTEDGE);
    create(parent, nullptr, paneArgs);
    addCallback(Key::itemExpandingCallback, this, callbackHandler(&FolderPane::onExpanding), 0);
}

void FolderPane::reset(const std::wstring& archiveName) {
    folders.reset();
    deleteAllItems();
    const HTREEITEM all = insertItem(allEntriesText, TVI_ROOT, TVI_LAST, allEntries, 0);
    if (!archiveName.empty()) {
        insertItem(archiveName.c_str(), TVI_ROOT, TVI_LAST, 0, 0);
    }
    select(all);
}

void FolderPane::setFolders(std::shared_ptr<const ScanFolders> scanFolders) {
    folders = std::move(scanFolders);
    const HTREEITEM root = archiveItem();
    if (folders && root != nullptr) {
        setHasChildren(root, folders->index.hasSubfolders(folders->index.root()) ? 1 : 0);
    }
}

void FolderPane::onExpanding(Action& action) {
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(action.event->lParam);
    if ((change->action & TVE_EXPAND) != 0) {
        addFolders(change->itemNew.hItem);
    }
}

void FolderPane::addFolders(HTREEITEM item) {
    const int node = static_cast<int>(getItemData(item));
    if (!folders || node < 0 || node >= folders->index.getNodeCount() ||
        getChild(item) != nullptr) {
        return;
    }
    const FolderIndex& index = folders->index;
    struct Child {
        std::string key;
        int node;
    };
    std::vector<Child> children;
    for (int child : index.subfolders(node)) {
        children.push_back({makeSortKey(std::wstring(index.name(child)).c_str()), child});
    }
    std::sort(children.begin(), children.end(),
              [](const Child& left, const Child& right) { return left.key < right.key; });
    // One repaint for all of them: a node may hold thousands.
    SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
    for (const Child& child : children) {
        insertItem(std::wstring(index.name(child.node)).c_str(), item, TVI_LAST, child.node,
                   index.hasSubfolders(child.node) ? 1 : 0);
    }
    SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

HTREEITEM FolderPane::itemOf(int node) {
    if (node == allEntries) {
        return getRoot();
    }
    if (!folders || node < 0 || node >= folders->index.getNodeCount()) {
        return nullptr;
    }
    std::vector<int> path;
    for (int above = node; above != folders->index.root(); above = folders->index.parent(above)) {
        path.push_back(above);
    }
    HTREEITEM item = archiveItem();
    for (auto step = path.rbegin(); step != path.rend() && item != nullptr; ++step) {
        addFolders(item);
        HTREEITEM child = getChild(item);
        while (child != nullptr && static_cast<int>(getItemData(child)) != *step) {
            child = getNextSibling(child);
        }
        item = child;
    }
    return item;
}

bool FolderPane::selectNode(int node) {
    const HTREEITEM item = itemOf(node);
    if (item == nullptr) {
        return false;
    }
    // The nodes above it open to show it.
    for (HTREEITEM above = getParent(item); above != nullptr; above = getParent(above)) {
        expand(above, TVE_EXPAND);
    }
    select(item);
    ensureVisible(item);
    return true;
}

int FolderPane::selectedNode() {
    const HTREEITEM item = getSelection();
    return item != nullptr ? static_cast<int>(getItemData(item)) : allEntries;
}

} // namespace KAV
