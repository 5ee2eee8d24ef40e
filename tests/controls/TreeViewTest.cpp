// The tree view's items, walked and read back with its own methods and checked with the tree-view
// messages; the "+" of a node whose children are not added yet; and the names its expansion and
// selection notifications reach, by messages and by real clicks.
#include "controls/TreeView.h"
#include "tests/controls/ControlTestSupport.h"

#include <string>
#include <vector>

namespace KAV::Test {
namespace {

constexpr int textCapacity = 260;

std::wstring textOf(TreeView& tree, HTREEITEM item) {
    wchar_t text[textCapacity];
    EXPECT_TRUE(tree.getItemText(item, text, textCapacity));
    return text;
}

std::vector<std::wstring> childTexts(TreeView& tree, HTREEITEM parent) {
    std::vector<std::wstring> texts;
    for (HTREEITEM item = tree.getChild(parent); item != nullptr;
         item = tree.getNextSibling(item)) {
        texts.push_back(textOf(tree, item));
    }
    return texts;
}

// The client point of an item's expand button: where the hit test puts it, left of the text.
bool buttonPoint(TreeView& tree, HTREEITEM item, POINT& point) {
    RECT rect = {};
    if (!tree.getItemRect(item, rect, true)) {
        return false;
    }
    for (int x = 0; x < rect.left; ++x) {
        TVHITTESTINFO test = {};
        test.pt = {x, (rect.top + rect.bottom) / 2};
        SendMessageW(tree.getHwnd(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&test));
        if (test.hItem == item && (test.flags & TVHT_ONITEMBUTTON) != 0) {
            point = test.pt;
            return true;
        }
    }
    return false;
}

bool isExpanded(TreeView& tree, HTREEITEM item) {
    return (SendMessageW(tree.getHwnd(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                         TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}

void click(TreeView& tree, POINT point) {
    const LPARAM where = MAKELPARAM(point.x, point.y);
    PostMessageW(tree.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(tree.getHwnd(), WM_LBUTTONUP, 0, where);
    drainMessages();
}

// A notification of the tree as its callback saw it.
struct Seen {
    std::intptr_t tag;
    UINT code;
    UINT action;
    HTREEITEM item;
    HTREEITEM oldItem;
};

class TreeViewTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        tree =
            createControl<TreeView>(*frame, {{Key::width, 300}, {Key::height, 250}, {Key::id, 7}});
        recorder.observe = [this](const Action& action) {
            ASSERT_EQ(action.event->message, static_cast<UINT>(WM_NOTIFY));
            const auto* header = reinterpret_cast<const NMTREEVIEWW*>(action.event->lParam);
            seen.push_back({action.data, header->hdr.code, header->action, header->itemNew.hItem,
                            header->itemOld.hItem});
            if (header->hdr.code == TVN_ITEMEXPANDINGW && onExpanding) {
                onExpanding(header->itemNew.hItem);
            }
        };
    }

    // Two top nodes as the folder pane has them: a flat one and the archive with "+".
    void fill() {
        flat = tree->insertItem(L"All entries", TVI_ROOT, TVI_LAST, 1, 0);
        archive = tree->insertItem(L"archive.zip", TVI_ROOT, TVI_LAST, 2, 1);
    }

    std::vector<Seen> seenOf(UINT code) const {
        std::vector<Seen> matches;
        for (const Seen& notification : seen) {
            if (notification.code == code) {
                matches.push_back(notification);
            }
        }
        return matches;
    }

    std::unique_ptr<TreeView> tree;
    HTREEITEM flat = nullptr;
    HTREEITEM archive = nullptr;
    std::vector<Seen> seen;
    std::function<void(HTREEITEM)> onExpanding;
};

TEST_F(TreeViewTest, CreatedWithButtonsLinesAndTheSelectionAlwaysShown) {
    const LONG wanted = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    EXPECT_EQ(styleOf(*tree) & wanted, wanted);
    EXPECT_NE(styleOf(*tree) & WS_CHILD, 0);
    wchar_t className[64] = {};
    GetClassNameW(tree->getHwnd(), className, 64);
    EXPECT_STREQ(className, WC_TREEVIEWW);
}

TEST_F(TreeViewTest, ItemsAreWalkedByParentChildAndSibling) {
    fill();
    const HTREEITEM docs = tree->insertItem(L"docs", archive, TVI_LAST, 3, 1);
    const HTREEITEM first = tree->insertItem(L"bin", archive, TVI_FIRST, 4, 0);
    const HTREEITEM sorted = tree->insertItem(L"lib", archive, TVI_SORT, 5, 0);
    const HTREEITEM deep = tree->insertItem(L"sub", docs, TVI_LAST, 6, 0);
    tree->insertItem(nullptr, docs, TVI_LAST, 7, 0);
    ASSERT_NE(deep, nullptr);

    EXPECT_EQ(tree->getRoot(), flat);
    EXPECT_EQ(tree->getNextSibling(flat), archive);
    EXPECT_EQ(tree->getNextSibling(archive), nullptr);
    EXPECT_EQ(tree->getChild(flat), nullptr);
    EXPECT_EQ(tree->getChild(archive), first);
    EXPECT_EQ(childTexts(*tree, archive), (std::vector<std::wstring>{L"bin", L"docs", L"lib"}));
    EXPECT_EQ(childTexts(*tree, docs), (std::vector<std::wstring>{L"sub", L""}));
    EXPECT_EQ(childTexts(*tree, TVI_ROOT),
              (std::vector<std::wstring>{L"All entries", L"archive.zip"}));
    EXPECT_EQ(tree->getParent(deep), docs);
    EXPECT_EQ(tree->getParent(docs), archive);
    EXPECT_EQ(tree->getParent(archive), nullptr);
    EXPECT_EQ(tree->getItemData(flat), 1);
    EXPECT_EQ(tree->getItemData(sorted), 5);
    EXPECT_EQ(tree->getItemData(deep), 6);
    EXPECT_EQ(SendMessageW(tree->getHwnd(), TVM_GETCOUNT, 0, 0), 7);

    // A text longer than the room is cut, and ends within it.
    wchar_t cut[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_TRUE(tree->getItemText(archive, cut, 4));
    EXPECT_STREQ(cut, L"arc");

    EXPECT_TRUE(tree->deleteItem(docs));
    EXPECT_EQ(childTexts(*tree, archive), (std::vector<std::wstring>{L"bin", L"lib"}));
    EXPECT_EQ(SendMessageW(tree->getHwnd(), TVM_GETCOUNT, 0, 0), 4);
    EXPECT_TRUE(tree->deleteAllItems());
    EXPECT_EQ(tree->getRoot(), nullptr);
    EXPECT_EQ(SendMessageW(tree->getHwnd(), TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeViewTest, ANodeShowsPlusBeforeItsChildrenAreAdded) {
    listen(Key::itemExpandingCallback, *tree, 1);
    fill();
    const HTREEITEM asks = tree->insertItem(L"asks", TVI_ROOT, TVI_LAST, 3, I_CHILDRENCALLBACK);
    const HTREEITEM leaf = tree->insertItem(L"leaf", TVI_ROOT, TVI_LAST, 4, 0);
    drainMessages();
    // A click where the "+" is asks to expand a node that shows it, childless as it is, and
    // does nothing to one that does not.
    const struct {
        const char* label;
        HTREEITEM item;
        bool expands;
    } cases[] = {{"has children", archive, true},
                 {"none", flat, false},
                 {"asked by callback", asks, true},
                 {"none, by setHasChildren", leaf, false}};
    EXPECT_TRUE(tree->setHasChildren(leaf, 1));
    EXPECT_TRUE(tree->setHasChildren(leaf, 0));
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        seen.clear();
        POINT point = {};
        ASSERT_TRUE(buttonPoint(*tree, testCase.item, point));
        click(*tree, point);
        EXPECT_EQ(seenOf(TVN_ITEMEXPANDINGW).size(), testCase.expands ? 1u : 0u);
        EXPECT_EQ(tree->getChild(testCase.item), nullptr);
    }
    // Given "+" afterwards, a node without children expands too.
    seen.clear();
    EXPECT_TRUE(tree->setHasChildren(flat, 1));
    POINT point = {};
    ASSERT_TRUE(buttonPoint(*tree, flat, point));
    click(*tree, point);
    EXPECT_EQ(seenOf(TVN_ITEMEXPANDINGW).size(), 1u);
}

TEST_F(TreeViewTest, ExpandingReachesTheCallbackWhichAddsTheChildren) {
    listen(Key::itemExpandingCallback, *tree, 1);
    listen(Key::itemExpandedCallback, *tree, 2);
    fill();
    onExpanding = [this](HTREEITEM item) {
        if (tree->getChild(item) == nullptr) {
            tree->insertItem(L"docs", item, TVI_LAST, 3, 1);
            tree->insertItem(L"src", item, TVI_LAST, 4, 0);
        }
    };

    EXPECT_TRUE(tree->expand(archive, TVE_EXPAND));
    drainMessages();
    auto expanding = seenOf(TVN_ITEMEXPANDINGW);
    ASSERT_EQ(expanding.size(), 1u);
    EXPECT_EQ(expanding[0].tag, 1);
    EXPECT_EQ(expanding[0].item, archive);
    EXPECT_EQ(expanding[0].action & TVE_EXPAND, static_cast<UINT>(TVE_EXPAND));
    ASSERT_EQ(seenOf(TVN_ITEMEXPANDEDW).size(), 1u);
    EXPECT_EQ(seenOf(TVN_ITEMEXPANDEDW)[0].tag, 2);
    EXPECT_EQ(childTexts(*tree, archive), (std::vector<std::wstring>{L"docs", L"src"}));
    EXPECT_TRUE(isExpanded(*tree, archive));

    // A node without "+" has nothing to expand and tells nobody.
    seen.clear();
    tree->expand(flat, TVE_EXPAND);
    drainMessages();
    EXPECT_TRUE(seenOf(TVN_ITEMEXPANDINGW).empty());

    // A click on the "+" of a child expands it the same way.
    const HTREEITEM docs = tree->getChild(archive);
    POINT point = {};
    ASSERT_TRUE(buttonPoint(*tree, docs, point));
    click(*tree, point);
    expanding = seenOf(TVN_ITEMEXPANDINGW);
    ASSERT_EQ(expanding.size(), 1u);
    EXPECT_EQ(expanding[0].item, docs);
    EXPECT_EQ(childTexts(*tree, docs), (std::vector<std::wstring>{L"docs", L"src"}));

    // Collapsing by a click tells the callback too.
    ASSERT_TRUE(buttonPoint(*tree, archive, point));
    click(*tree, point);
    EXPECT_FALSE(isExpanded(*tree, archive));
    expanding = seenOf(TVN_ITEMEXPANDINGW);
    ASSERT_EQ(expanding.size(), 2u);
    EXPECT_EQ(expanding[1].item, archive);
    EXPECT_EQ(expanding[1].action & TVE_COLLAPSE, static_cast<UINT>(TVE_COLLAPSE));
    EXPECT_TRUE(tree->expand(archive, TVE_EXPAND));
    EXPECT_TRUE(isExpanded(*tree, archive));
}

TEST_F(TreeViewTest, SelectionReachesTheSelectionCallbacks) {
    listen(Key::selChangingCallback, *tree, 1);
    listen(Key::selChangedCallback, *tree, 2);
    fill();
    drainMessages();
    seen.clear();
    EXPECT_EQ(tree->getSelection(), nullptr);

    EXPECT_TRUE(tree->select(archive));
    drainMessages();
    EXPECT_EQ(tree->getSelection(), archive);
    auto changed = seenOf(TVN_SELCHANGEDW);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].tag, 2);
    EXPECT_EQ(changed[0].item, archive);
    EXPECT_EQ(changed[0].oldItem, nullptr);
    ASSERT_EQ(seenOf(TVN_SELCHANGINGW).size(), 1u);
    EXPECT_EQ(seenOf(TVN_SELCHANGINGW)[0].tag, 1);

    // A click on an item's text selects it as a person would.
    seen.clear();
    RECT rect = {};
    ASSERT_TRUE(tree->getItemRect(flat, rect, true));
    click(*tree, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    EXPECT_EQ(tree->getSelection(), flat);
    changed = seenOf(TVN_SELCHANGEDW);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].item, flat);
    EXPECT_EQ(changed[0].oldItem, archive);
}

TEST_F(TreeViewTest, EnsureVisibleScrollsADeepItemIntoTheClientArea) {
    fill();
    HTREEITEM parent = archive;
    HTREEITEM last = nullptr;
    for (int index = 0; index < 40; ++index) {
        last = tree->insertItem(L"folder", parent, TVI_LAST, index, 0);
    }
    RECT rect = {};
    EXPECT_FALSE(tree->getItemRect(last, rect, false));
    tree->ensureVisible(last);
    ASSERT_TRUE(tree->getItemRect(last, rect, false));
    RECT client = {};
    GetClientRect(tree->getHwnd(), &client);
    EXPECT_GE(rect.top, client.top);
    EXPECT_LE(rect.bottom, client.bottom);
}

} // namespace
} // namespace KAV::Test
