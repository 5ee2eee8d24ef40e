// The list view's column and row operations read back with the list-view messages, and the names
// of its notifications.
#include "controls/ListView.h"
#include "tests/controls/ControlTestSupport.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace KAV::Test {
namespace {

// Counts the terminator, so titles and cells of up to 259 characters are read back whole.
constexpr int textCapacity = 260;

// A column as read back from the control, kept apart from `ListViewColumn` so that it owns its
// text and can be compared and printed.
struct Column {
    std::wstring text;
    int alignment;
    int width;
    bool operator==(const Column& other) const {
        return text == other.text && alignment == other.alignment && width == other.width;
    }
};

// Lets a failed comparison print readable columns. Characters are narrowed one by one, which suits
// the plain ASCII titles used here.
std::ostream& operator<<(std::ostream& out, const Column& column) {
    return out << std::string(column.text.begin(), column.text.end()) << " " << column.alignment
               << " " << column.width;
}

std::vector<Column> columnsOf(const ListView& list) {
    std::vector<Column> columns;
    for (int index = 0;; ++index) {
        wchar_t title[textCapacity] = {};
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.pszText = title;
        column.cchTextMax = textCapacity;
        // There is no column count to ask for here: the first index without a column makes the
        // message fail, and that ends the loop.
        if (!SendMessageW(list.getHwnd(), LVM_GETCOLUMNW, index,
                          reinterpret_cast<LPARAM>(&column))) {
            return columns;
        }
        // The format can hold more than the alignment, so the other bits are masked off before it
        // is compared with LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER.
        columns.push_back({title, column.fmt & LVCFMT_JUSTIFYMASK, column.cx});
    }
}

int itemCount(const ListView& list) {
    return static_cast<int>(SendMessageW(list.getHwnd(), LVM_GETITEMCOUNT, 0, 0));
}

std::wstring cell(const ListView& list, int item, int subItem) {
    // Starts zeroed, so a cell that was not set reads as an empty string.
    wchar_t text[textCapacity] = {};
    LVITEMW record = {};
    record.iSubItem = subItem;
    record.pszText = text;
    record.cchTextMax = textCapacity;
    SendMessageW(list.getHwnd(), LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&record));
    return text;
}

std::vector<std::wstring> row(const ListView& list, int item, int columns) {
    std::vector<std::wstring> cells;
    for (int subItem = 0; subItem < columns; ++subItem) {
        cells.push_back(cell(list, item, subItem));
    }
    return cells;
}

class ListViewTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Report style is required, since columns and sub-items are shown in that view.
        list = createControl<ListView>(
            *frame,
            {{Key::style, LVS_REPORT}, {Key::width, 300}, {Key::height, 200}, {Key::id, 5}});
    }

    // Three columns and three rows.
    void fill() {
        const wchar_t* const titles[] = {L"A", L"B", L"C"};
        list->insertColumns(titles, 3);
        for (int index = 0; index < 3; ++index) {
            const wchar_t* const texts[] = {L"one", L"two", L"three"};
            // The rows have equal texts, so a test that needs to tell rows apart has to insert or
            // change some itself.
            list->insertRow(index, texts, 3);
        }
    }

    std::unique_ptr<ListView> list;
};

TEST_F(ListViewTest, SetColumnsReplacesRowsAndColumns) {
    // Rows and three columns must be there first, or the checks could not show that they are
    // removed. The second call, with null and 0, empties the list without adding columns.
    fill();
    const ListViewColumn columns[] = {{L"Name", LVCFMT_LEFT, 200},
                                      {L"Size", LVCFMT_RIGHT, 80},
                                      {L"Type", LVCFMT_CENTER, 60},
                                      {L"Packed", LVCFMT_RIGHT, 70}};
    list->setColumns(columns, 4);
    EXPECT_EQ(itemCount(*list), 0);
    EXPECT_EQ(columnsOf(*list), (std::vector<Column>{{L"Name", LVCFMT_LEFT, 200},
                                                     {L"Size", LVCFMT_RIGHT, 80},
                                                     {L"Type", LVCFMT_CENTER, 60},
                                                     {L"Packed", LVCFMT_RIGHT, 70}}));

    list->setColumns(nullptr, 0);
    EXPECT_EQ(itemCount(*list), 0);
    EXPECT_TRUE(columnsOf(*list).empty());
}

TEST_F(ListViewTest, InsertColumnsShareTheClientWidthInFrontOfExistingOnes) {
    int width = 0;
    int height = 0;
    list->getSize(width, height);
    // `getSize` reports less than the outer width when the window has borders, so the difference
    // is added. If an outer 300 gave 296, the list is resized to 505 to get the 501 wanted.
    list->resize(300 + 501 - width, 200);
    list->getSize(width, height);
    ASSERT_EQ(width, 501);
    const wchar_t* const titles[] = {L"Name", L"Value"};
    // Widths are the client width divided by the number of new columns, rounded down: 501 / 2 is
    // 250 and, further below, 501 / 3 is 167.
    list->insertColumns(titles, 2);
    EXPECT_EQ(columnsOf(*list),
              (std::vector<Column>{{L"Name", LVCFMT_LEFT, 250}, {L"Value", LVCFMT_LEFT, 250}}));

    const wchar_t* const more[] = {L"First", nullptr, L"Third"};
    // New columns go in front in the order given, a null title becomes an empty one, and the two
    // existing columns keep their 250. The total may thus exceed the client width.
    list->insertColumns(more, 3);
    EXPECT_EQ(columnsOf(*list), (std::vector<Column>{{L"First", LVCFMT_LEFT, 167},
                                                     {L"", LVCFMT_LEFT, 167},
                                                     {L"Third", LVCFMT_LEFT, 167},
                                                     {L"Name", LVCFMT_LEFT, 250},
                                                     {L"Value", LVCFMT_LEFT, 250}}));

    // A null array or a count of 0 changes nothing, so the five columns remain.
    list->insertColumns(nullptr, 2);
    list->insertColumns(titles, 0);
    EXPECT_EQ(columnsOf(*list).size(), 5u);
}

TEST_F(ListViewTest, InsertRowSetsTheGivenCellsOfANewItem) {
    fill();
    const wchar_t* const comments[] = {L"Comments", nullptr};
    // Index 3 is the end of the three filled rows. The later insertions at 1 and 0 move this row
    // to 4 and then to 5, and move "Version" from 1 to 2, which gives the indexes checked below.
    list->insertRow(3, comments, 2);
    const wchar_t* const firstOnly[] = {L"Version", L"not set"};
    // The count of 1 keeps "not set" from being read, although the array holds it.
    list->insertRow(1, firstOnly, 1);
    const wchar_t* const unnamed[] = {nullptr, L"b", L"c"};
    // A null first text still creates the item; the other cells are then set beside an empty first
    // one.
    list->insertRow(0, unnamed, 3);

    ASSERT_EQ(itemCount(*list), 6);
    EXPECT_EQ(row(*list, 0, 3), (std::vector<std::wstring>{L"", L"b", L"c"}));
    EXPECT_EQ(row(*list, 2, 3), (std::vector<std::wstring>{L"Version", L"", L""}));
    EXPECT_EQ(row(*list, 5, 3), (std::vector<std::wstring>{L"Comments", L"", L""}));
    EXPECT_EQ(row(*list, 4, 3), (std::vector<std::wstring>{L"one", L"two", L"three"}));

    // No item may be created for a null array or a count of 0, so the number of rows stays 6.
    list->insertRow(0, nullptr, 2);
    list->insertRow(0, comments, 0);
    EXPECT_EQ(itemCount(*list), 6);
}

TEST_F(ListViewTest, SetItemTextAnswersWhetherTheCellWasSet) {
    fill();
    EXPECT_EQ(list->setItemText(1, 2, L"changed"), TRUE);
    // A null text clears the cell and counts as success. FALSE is the answer for an item that does
    // not exist, like item 7 in a list of three.
    EXPECT_EQ(list->setItemText(2, 0, nullptr), TRUE);
    EXPECT_EQ(list->setItemText(7, 0, L"no such item"), FALSE);
    EXPECT_EQ(row(*list, 1, 3), (std::vector<std::wstring>{L"one", L"two", L"changed"}));
    EXPECT_EQ(row(*list, 2, 3), (std::vector<std::wstring>{L"", L"two", L"three"}));
}

TEST_F(ListViewTest, SortedListPlacesRowsByTheirFirstText) {
    auto sorted = createControl<ListView>(
        *frame, {{Key::style, LVS_REPORT | LVS_SORTASCENDING}, {Key::width, 200}});
    const wchar_t* const titles[] = {L"Name", L"Size"};
    sorted->insertColumns(titles, 2);
    for (const wchar_t* name : {L"m", L"z", L"a"}) {
        const wchar_t* const texts[] = {name, name};
        // Position 0 is asked for each time, but the sorted list picks its own. The second cell
        // must follow the index the item really got: "z" lands at 1, and writing its cell to row 0
        // would put it beside "m".
        sorted->insertRow(0, texts, 2);
    }
    EXPECT_EQ(row(*sorted, 0, 2), (std::vector<std::wstring>{L"a", L"a"}));
    EXPECT_EQ(row(*sorted, 1, 2), (std::vector<std::wstring>{L"m", L"m"}));
    EXPECT_EQ(row(*sorted, 2, 2), (std::vector<std::wstring>{L"z", L"z"}));
}

// The callback names a list's notifications reach, with the tags the recorder gives them.
const ArgKey listNames[] = {
    Key::itemChangingCallback, Key::itemChangedCallback,    Key::insertItemCallback,
    Key::deleteItemCallback,   Key::deleteAllItemsCallback, Key::beginLabelEditCallback,
    Key::enableEditCallback,   Key::columnClickCallback,    Key::beginDragCallback,
    Key::beginRDragCallback,   Key::getDispInfoCallback,    Key::setDispInfoCallback,
    Key::keyDownCallback,      Key::doubleClickCallback,    Key::activateCallback,
    Key::endLabelEditCallback, Key::clickCallback,
};

std::intptr_t tagOf(ArgKey name) {
    for (std::intptr_t index = 0; index < std::intptr_t(std::size(listNames)); ++index) {
        if (listNames[index] == name) {
            return index;
        }
    }
    // No listener is registered under -1, so a name missing from `listNames` can't match by
    // accident.
    return -1;
}

struct ListNotifyCase {
    const char* label;
    void (*act)(ListView& list);
    ArgKey name;
    // The notification to look for. One action sends several, and `select` serves two rows that
    // differ in this code.
    UINT code;
};

void insert(ListView& list) {
    const wchar_t* const texts[] = {L"new"};
    list.insertRow(0, texts, 1);
}

void select(ListView& list) {
    LVITEMW state = {};
    // Limits the change to the selected bit. The item is the one at index 1, so the list needs two
    // rows.
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(list.getHwnd(), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
}

void editLabel(ListView& list) {
    // A label can be edited only while the list has the focus.
    SetFocus(list.getHwnd());
    SendMessageW(list.getHwnd(), LVM_EDITLABELW, 0, 0);
}

void endLabelEdit(ListView& list) {
    editLabel(list);
    // Taking the focus from the edit field ends the edit, which sends LVN_ENDLABELEDITW.
    SetFocus(GetParent(list.getHwnd()));
}

void pressKey(ListView& list) {
    SendMessageW(list.getHwnd(), WM_KEYDOWN, VK_DOWN, 0);
}

void doubleClick(ListView& list) {
    // LVM_GETITEMRECT reads the wanted part of the item from `left` before it fills the rectangle,
    // so LVIR_BOUNDS goes there first.
    RECT rect = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list.getHwnd(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
    const LPARAM point = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
    // As with the list box, the double click is spelled out as press, release, double click and
    // release.
    SendMessageW(list.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list.getHwnd(), WM_LBUTTONUP, 0, point);
    SendMessageW(list.getHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    SendMessageW(list.getHwnd(), WM_LBUTTONUP, 0, point);
}

void deleteItem(ListView& list) {
    SendMessageW(list.getHwnd(), LVM_DELETEITEM, 0, 0);
}

void clearColumns(ListView& list) {
    // Removing the columns empties the list first, which is what sends LVN_DELETEALLITEMS.
    list.setColumns(nullptr, 0);
}

// The end of a label edit is expected under the enable-edit callback, although the end-label-edit
// callback is registered too; a handler meant for that moment has to use the former. The double
// click has a general NM_ code and not a list-view one, and gets its name from the parent.
const ListNotifyCase listNotifyCases[] = {
    {"insertion", insert, Key::insertItemCallback, LVN_INSERTITEM},
    {"selection, before", select, Key::itemChangingCallback, LVN_ITEMCHANGING},
    {"selection, after", select, Key::itemChangedCallback, LVN_ITEMCHANGED},
    {"deletion", deleteItem, Key::deleteItemCallback, LVN_DELETEITEM},
    {"deletion of all", clearColumns, Key::deleteAllItemsCallback, LVN_DELETEALLITEMS},
    {"label edit", editLabel, Key::beginLabelEditCallback, LVN_BEGINLABELEDITW},
    {"end of a label edit", endLabelEdit, Key::enableEditCallback, LVN_ENDLABELEDITW},
    {"key", pressKey, Key::keyDownCallback, LVN_KEYDOWN},
    {"double click, by the parent's names", doubleClick, Key::doubleClickCallback, NM_DBLCLK},
};

TEST_F(ListViewTest, NotificationsReachTheCallbacksTheirCodesName) {
    // LVS_EDITLABELS is needed for the two label cases; without it the list refuses to start an
    // edit.
    auto editable = createControl<ListView>(
        *frame, {{Key::style, LVS_REPORT | LVS_EDITLABELS}, {Key::width, 300}, {Key::height, 200}});
    for (ArgKey name : listNames) {
        listen(name, *editable, tagOf(name));
    }
    // The notification records live only while they are sent.
    std::vector<std::pair<UINT, std::intptr_t>> seenCodes;
    recorder.observe = [&seenCodes](const Action& action) {
        ASSERT_EQ(action.event->message, static_cast<UINT>(WM_NOTIFY));
        // Copies the code while the record is still there. Reading it later through a saved
        // `lParam` would use a pointer to a record that is gone.
        seenCodes.push_back(
            {reinterpret_cast<const NMHDR*>(action.event->lParam)->code, action.data});
    };
    for (const ListNotifyCase& testCase : listNotifyCases) {
        SCOPED_TRACE(testCase.label);
        const wchar_t* const titles[] = {L"Name"};
        // Rebuilds the contents for each case, because earlier ones delete items or columns. Two
        // rows are inserted since `select` works on the item at index 1.
        editable->setColumns(nullptr, 0);
        editable->insertColumns(titles, 1);
        insert(*editable);
        insert(*editable);
        drainMessages();
        // Forgets the notifications of the set-up. Its insertions would otherwise satisfy the
        // "insertion" case, and its clearing the "deletion of all" case, before the action has
        // run.
        seenCodes.clear();

        testCase.act(*editable);
        drainMessages();
        bool seen = false;
        for (const auto& [code, tag] : seenCodes) {
            if (code == testCase.code) {
                EXPECT_EQ(tag, tagOf(testCase.name));
                seen = true;
            }
        }
        EXPECT_TRUE(seen);
    }
}

} // namespace
} // namespace KAV::Test
