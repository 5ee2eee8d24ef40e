// The folder pane at the left of the list: "All entries" first, then the archive's root, named
// after the archive, with its folders as a tree. A node's folders are added when it is first
// expanded, sorted by name in the user's locale; a node shows "+" when it holds folders. Each
// item's data is its folder's node in the scan's folder index, or allEntries.
#pragma once

#include "controls/TreeView.h"
#include "entries/ScanFolders.h"

#include <memory>
#include <string>

namespace KAV {

class FolderPane : public TreeView {
public:
    static constexpr int allEntries = -1;

    // Creates the tree as a child of `parent`, which hears a new selection as the tree's
    // "selChangedCallback".
    void createIn(View* parent);
    // The two top items, "All entries" selected and the archive's root named `archiveName`,
    // without folders until setFolders gives them; "All entries" alone for an empty name.
    void reset(const std::wstring& archiveName);
    // The archive's folders, once its scan has ended: its root shows "+" when it holds folders.
    void setFolders(std::shared_ptr<const ScanFolders> scanFolders);
    // Selects the item of `node` (allEntries for "All entries"), expanding the nodes above it;
    // false when there is no such node.
    bool selectNode(int node);
    // The node of the selected item: allEntries for "All entries" or no selection.
    int selectedNode();
    // The item of the archive's root.
    HTREEITEM archiveItem() { return getNextSibling(getRoot()); }
    // The item of `node`, its parents' folders added as needed; null when there is none.
    HTREEITEM itemOf(int node);

private:
    void onExpanding(Action& action);
    // Adds the node's folders below its item, unless they are there.
    void addFolders(HTREEITEM item);

    std::shared_ptr<const ScanFolders> folders;
};

} // namespace KAV
