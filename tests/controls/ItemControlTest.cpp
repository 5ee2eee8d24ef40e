// List boxes and combo boxes: items set and read through "itemCount", "items" and "itemsList",
// their style keys, the combo box's size rules, and the names of their notifications.
#include "controls/ComboBox.h"
#include "controls/ListBox.h"
#include "tests/controls/ControlTestSupport.h"

#include <string>
#include <vector>

namespace KAV::Test {
namespace {

using Items = std::vector<std::wstring>;

// How the test reads a control's items back.
struct ItemReader {
    // These are message numbers, not results: `itemsOf` sends them, which lets one reading loop
    // serve both control classes.
    UINT count;
    UINT textLength;
    UINT text;
};

// Declared without a body, so using the fixture with a control that has no specialization fails to
// compile.
template <class Control> struct Traits;

template <> struct Traits<ListBox> {
    static constexpr ItemReader reader = {LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT};
    static constexpr LONG style = 0;
    static constexpr LONG sortStyle = LBS_SORT;
};

template <> struct Traits<ComboBox> {
    static constexpr ItemReader reader = {CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT};
    static constexpr LONG style = CBS_DROPDOWNLIST;
    static constexpr LONG sortStyle = CBS_SORT;
};

Items itemsOf(HWND window, const ItemReader& reader) {
    Items items;
    // An error answer of -1 stays negative in an `int`, so the loop does not run and the result is
    // empty.
    const auto count = static_cast<int>(SendMessageW(window, reader.count, 0, 0));
    for (int index = 0; index < count; ++index) {
        // The length message leaves out the terminator, while the text message writes one, hence
        // the extra place. For "ab" the length is 2, the buffer has 3 characters, the text message
        // answers 2, and resizing to that cuts the terminator off again.
        std::wstring item(SendMessageW(window, reader.textLength, index, 0) + 1, L'\0');
        item.resize(
            SendMessageW(window, reader.text, index, reinterpret_cast<LPARAM>(item.data())));
        items.push_back(item);
    }
    return items;
}

template <class Control> class ItemControlTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Comes after the base set-up because `make` needs the frame as parent.
        control = make();
    }

    std::unique_ptr<Control> make(const Pairs& pairs = {}) {
        Pairs all = pairs;
        all.push_back({Key::style, Traits<Control>::style});
        all.push_back({Key::width, 150});
        all.push_back({Key::height, 120});
        return createControl<Control>(*frame, all);
    }

    Items items() { return itemsOf(control->getHwnd(), Traits<Control>::reader); }

    void setValues(const Pairs& pairs) {
        Args args;
        fill(args, pairs);
        control->setValues(args);
    }

    std::wstring itemsList() {
        // `getValue` hands over an array that the caller must free with `delete[]`. The text is
        // copied first, and a null answer is turned into an empty string because a `std::wstring`
        // can't be built from null.
        wchar_t* text = nullptr;
        control->getValue(Key::itemsList, &text);
        EXPECT_NE(text, nullptr);
        std::wstring answer = text != nullptr ? text : L"";
        delete[] text;
        return answer;
    }

    // As a member of the derived fixture it is destroyed before the base's frame and recorder, so
    // the control goes before its parent.
    std::unique_ptr<Control> control;
};

using ItemControls = ::testing::Types<ListBox, ComboBox>;
// Each typed test below runs once for the list box and once for the combo box, so the two classes
// must keep the same item rules.
TYPED_TEST_SUITE(ItemControlTest, ItemControls);

struct ListCase {
    const wchar_t* list;
    Items items;
};

// Only the line feed separates: n of them make n + 1 items. "\n\nthird" has two and gives two
// empty items and "third", a trailing one adds an empty item, and the empty string is one empty
// item. A carriage return stays part of its item.
const ListCase listCases[] = {
    {L"a\nb", {L"a", L"b"}},
    {L"", {L""}},
    {L"single", {L"single"}},
    {L"last\n", {L"last", L""}},
    {L"\n\nthird", {L"", L"", L"third"}},
    {L"with space\r\nand return", {L"with space\r", L"and return"}},
};

TYPED_TEST(ItemControlTest, ItemsListReplacesTheItemsByItsPieces) {
    for (const ListCase& testCase : listCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(testCase.list)));
        // The same control serves all rows, so leftovers of the row before would show up as extra
        // items.
        this->setValues({{Key::itemsList, text(testCase.list)}});
        EXPECT_EQ(this->items(), testCase.items);
    }
}

TYPED_TEST(ItemControlTest, ItemsAndItemCountSetTheFirstTexts) {
    // The null in the middle becomes an empty item instead of ending the list or being skipped, so
    // positions in the array and in the control agree.
    const wchar_t* const texts[] = {L"x", nullptr, L"z"};
    this->setValues({{Key::itemCount, 3}, {Key::items, reinterpret_cast<ArgValue>(texts)}});
    EXPECT_EQ(this->items(), (Items{L"x", L"", L"z"}));
    // The count, not the array's length, decides how many texts are read, and the new items
    // replace the three from before.
    this->setValues({{Key::itemCount, 1}, {Key::items, reinterpret_cast<ArgValue>(texts)}});
    EXPECT_EQ(this->items(), (Items{L"x"}));

    // A count of zero, a null array and a null list each count as nothing given, so the single
    // item from above must survive these three calls.
    this->setValues({{Key::itemCount, 0}, {Key::items, reinterpret_cast<ArgValue>(texts)}});
    this->setValues({{Key::itemCount, 2}, {Key::items, 0}});
    this->setValues({{Key::itemsList, 0}});
    EXPECT_EQ(this->items(), (Items{L"x"}));

    // When both forms are given, the list text wins and the array leaves no trace.
    this->setValues({{Key::itemCount, 3},
                     {Key::items, reinterpret_cast<ArgValue>(texts)},
                     {Key::itemsList, text(L"a")}});
    EXPECT_EQ(this->items(), (Items{L"a"}));
}

TYPED_TEST(ItemControlTest, ItemsListAnswersEveryItemBetweenLineFeeds) {
    // A control without items answers the empty string, and so does one holding a single empty
    // item, as the second row below shows. The answer alone can't tell the two apart.
    EXPECT_EQ(this->itemsList(), L"");
    const ListCase cases[] = {
        {L"a\nb", {}},
        {L"", {}},
        {L"\n", {}},
        {L"archive.zip\nsecond entry with a longer text\n3", {}},
    };
    for (const ListCase& testCase : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(testCase.list)));
        this->setValues({{Key::itemsList, text(testCase.list)}});
        EXPECT_EQ(this->itemsList(), testCase.list);
    }
}

TYPED_TEST(ItemControlTest, CreateTakesItemsAndTheSortKey) {
    // The sort style has to be in place before the items go in, because the control sorts while
    // strings are added. "b", "c", "a" would otherwise keep that order.
    auto sorted = this->make({{Key::sortItems, 1}, {Key::itemsList, text(L"b\nc\na")}});
    EXPECT_EQ(itemsOf(sorted->getHwnd(), Traits<TypeParam>::reader), (Items{L"a", L"b", L"c"}));
    // Starts at a value that neither answer uses, so a call that writes nothing is noticed.
    int sortItems = -1;
    sorted->getValue(Key::sortItems, &sortItems);
    EXPECT_EQ(sortItems, 1);

    Args clear;
    clear.set(Key::sortItems, 0);
    sorted->setValues(clear);
    EXPECT_EQ(styleOf(*sorted) & Traits<TypeParam>::sortStyle, 0);
    sorted->getValue(Key::sortItems, &sortItems);
    EXPECT_EQ(sortItems, 0);
    // The fixture's own control was made without the sort key and shows that the answer comes from
    // the control asked.
    this->control->getValue(Key::sortItems, &sortItems);
    EXPECT_EQ(sortItems, 0);
}

// A combo box of the given type at 10, 10, 200 x `height`.
std::unique_ptr<ComboBox> makeComboBox(View& parent, LONG type, int height,
                                       const Pairs& pairs = {}) {
    // Works on a copy, so the caller's pairs stay as they are.
    Pairs all = pairs;
    all.push_back({Key::style, type});
    all.push_back({Key::x, 10});
    all.push_back({Key::y, 10});
    all.push_back({Key::width, 200});
    all.push_back({Key::height, height});
    return createControl<ComboBox>(parent, all);
}

using ComboBoxTest = ControlTest;

TEST_F(ComboBoxTest, ValuesWithoutASizeGiveTheDefaultSize) {
    // A simple box keeps its list permanently in view, so its window really has the height asked
    // for. The window of a drop-down box is only as high as its selection field and could not be
    // compared with 150.
    auto box = makeComboBox(*frame, CBS_SIMPLE, 150);
    ASSERT_EQ(geometryOf(*box), (Rectangle{10, 10, 200, 150}));
    // Carries a label but no size. `setValues` takes that as a request for the default size,
    // shrinks the box from 200 x 150 to 100 x 100 and writes both values back into these
    // arguments. To change a label and keep the size, a caller has to pass the size along.
    Args args;
    args.set(Key::labelString, L"chosen");
    box->setValues(args);
    EXPECT_EQ(geometryOf(*box), (Rectangle{10, 10, 100, 100}));
    EXPECT_EQ(args.get(Key::width), ComboBox::defaultSize);
    EXPECT_EQ(args.get(Key::height), ComboBox::defaultSize);
    EXPECT_EQ(windowText(box->getHwnd()), L"chosen");

    auto unsized = createControl<ComboBox>(*frame, {{Key::style, CBS_SIMPLE}});
    EXPECT_EQ(geometryOf(*unsized), (Rectangle{0, 0, 100, 100}));
}

TEST_F(ComboBoxTest, MaxLengthLimitsTheSelectionField) {
    auto box = makeComboBox(*frame, CBS_DROPDOWN, 150, {{Key::maxLength, 4}});
    COMBOBOXINFO info = {};
    // `GetComboBoxInfo` fails unless the structure states its own size first.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(box->getHwnd(), &info));
    // The limit belongs to the edit field inside the box, so it is asked of that window and not of
    // the combo box.
    EXPECT_EQ(SendMessageW(info.hwndItem, EM_GETLIMITTEXT, 0, 0), 4);
}

TEST_F(ComboBoxTest, DimensionOfATypedBoxIsItsSelectionFieldWhateverTheListHeight) {
    auto box = makeComboBox(*frame, CBS_DROPDOWN, 150);
    // With -1 as index the message answers the height of the selection field instead of that of a
    // list item. The box's dimension adds 2 to it, so a field of 16 is reported as 18.
    const auto field =
        static_cast<int>(SendMessageW(box->getHwnd(), CB_GETITEMHEIGHT, WPARAM(-1), 0)) + 2;
    Dimension size;
    box->getDimension(size);
    EXPECT_EQ(size.width, 200);
    EXPECT_EQ(size.height, field);
    // Changes both sizes: the new width of 180 must come through, while the list height of 300
    // must not affect the answer.
    box->setGeometry(10, 10, 180, 300, TRUE);
    box->getDimension(size);
    EXPECT_EQ(size.width, 180);
    EXPECT_EQ(size.height, field);

    auto untyped = makeComboBox(*frame, 0, 150);
    // CBS_DROPDOWNLIST is 3, the bits of CBS_SIMPLE (1) and CBS_DROPDOWN (2) together, so clearing
    // it leaves no type at all. Such a box answers with its whole window rectangle.
    SetWindowLongW(untyped->getHwnd(), GWL_STYLE, styleOf(*untyped) & ~CBS_DROPDOWNLIST);
    untyped->getDimension(size);
    EXPECT_EQ(size.width, geometryOf(*untyped).width);
    EXPECT_EQ(size.height, geometryOf(*untyped).height);
}

// A notification that acting on a control causes, and the callback it reaches.
template <class Control> struct CommandCase {
    const char* label;
    // A plain function pointer, so an action that needs more than the control must get it as a
    // template argument, as `reportNoSpace` does.
    void (*act)(Control& control);
    WORD code;
    ArgKey name;
};

// Registers `names` with the frame for the control, tagged by position, acts and checks that
// the code arrived with the expected name.
template <class Control>
void expectNames(CallbackRecorder& recorder, Control& control, const std::vector<ArgKey>& names,
                 const CommandCase<Control>& testCase) {
    SCOPED_TRACE(testCase.label);
    // Delivers what the previous case left in the queue before the calls are cleared; otherwise a
    // late notification could be counted for this case.
    drainMessages();
    recorder.calls.clear();
    testCase.act(control);
    drainMessages();
    bool seen = false;
    for (const CallbackCall& call : recorder.calls) {
        // One action may send several notifications. Those with other codes are passed over, but
        // at least one with the expected code must arrive, and each of them under the expected
        // name.
        if (call.message == WM_COMMAND && HIWORD(call.wParam) == testCase.code) {
            EXPECT_EQ(names.at(call.tag), testCase.name);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
}

LPARAM itemPoint(HWND box, int index) {
    RECT rect = {};
    SendMessageW(box, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
    // A point just inside the left edge, halfway down the item: with a top of 16 and a bottom of
    // 32 the y coordinate is 24.
    return MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
}

void clickItem(ListBox& box) {
    // Uses the item at index 1, so the box needs at least two items. The release is sent as well
    // because the list box captures the mouse on the press.
    SendMessageW(box.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, itemPoint(box.getHwnd(), 1));
    SendMessageW(box.getHwnd(), WM_LBUTTONUP, 0, itemPoint(box.getHwnd(), 1));
}

void doubleClickItem(ListBox& box) {
    // Messages sent directly are not combined into a double click by the system, so the usual
    // sequence is spelled out: press, release, double click, release.
    clickItem(box);
    SendMessageW(box.getHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, itemPoint(box.getHwnd(), 1));
    SendMessageW(box.getHwnd(), WM_LBUTTONUP, 0, itemPoint(box.getHwnd(), 1));
}

template <class Control> void focus(Control& control) {
    // Giving focus to a window that already has it sends nothing, so the parent takes it first.
    // `focusElsewhere` does the reverse for the same reason.
    SetFocus(GetParent(control.getHwnd()));
    SetFocus(control.getHwnd());
}

template <class Control> void focusElsewhere(Control& control) {
    SetFocus(control.getHwnd());
    SetFocus(GetParent(control.getHwnd()));
}

// The codes of running out of memory, as they arrive in the high word of WM_COMMAND.
constexpr WORD listBoxNoSpace = static_cast<WORD>(LBN_ERRSPACE);
// The constants are negative: CBN_ERRSPACE is -1 and becomes 0xFFFF, LBN_ERRSPACE is -2 and
// becomes 0xFFFE. `HIWORD` yields these unsigned values, and without the cast a comparison with it
// would not match.
constexpr WORD comboBoxNoSpace = static_cast<WORD>(CBN_ERRSPACE);

// What the control sends when it runs out of memory, which no test can make it do.
template <class Control, WORD code> void reportNoSpace(Control& control) {
    // Shaped like a real notification, with the identifier and code in `wParam` and the control's
    // handle in `lParam`, since callbacks are registered for that handle.
    SendMessageW(GetParent(control.getHwnd()), WM_COMMAND, MAKEWPARAM(control.getId(), code),
                 reinterpret_cast<LPARAM>(control.getHwnd()));
}

const CommandCase<ListBox> listBoxCases[] = {
    {"click", clickItem, LBN_SELCHANGE, Key::selChangeCallback},
    {"double click", doubleClickItem, LBN_DBLCLK, Key::defaultActionCallback},
    {"focus", focus<ListBox>, LBN_SETFOCUS, Key::setFocusCallback},
    {"focus lost", focusElsewhere<ListBox>, LBN_KILLFOCUS, Key::killFocusCallback},
    {"no space", reportNoSpace<ListBox, listBoxNoSpace>, listBoxNoSpace, Key::errorSpaceCallback},
};

using ListBoxTest = ControlTest;

TEST_F(ListBoxTest, NotificationsReachTheCallbacksTheirCodesName) {
    auto box = createControl<ListBox>(
        *frame, {{Key::itemsList, text(L"a\nb\nc")}, {Key::width, 100}, {Key::height, 100}});
    // Holds more names than the cases expect, such as the activate and double-click callbacks, so
    // a notification sent to one of those is caught as a wrong name. The tag is the position in
    // this list, which is how `expectNames` gets back from a call to its name.
    const std::vector<ArgKey> names = {Key::defaultActionCallback, Key::errorSpaceCallback,
                                       Key::killFocusCallback,     Key::selCancelCallback,
                                       Key::selChangeCallback,     Key::setFocusCallback,
                                       Key::activateCallback,      Key::doubleClickCallback};
    for (std::size_t tag = 0; tag < names.size(); ++tag) {
        listen(names[tag], *box, static_cast<std::intptr_t>(tag));
    }
    for (const CommandCase<ListBox>& testCase : listBoxCases) {
        expectNames(recorder, *box, names, testCase);
    }
}

void openList(ComboBox& box) {
    SendMessageW(box.getHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
}

void closeList(ComboBox& box) {
    // Hiding a list that is not open sends no CBN_CLOSEUP, so it is opened first.
    openList(box);
    SendMessageW(box.getHwnd(), CB_SHOWDROPDOWN, FALSE, 0);
}

void type(ComboBox& box) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(box.getHwnd(), &info);
    // The character goes to the edit field inside the box. One character causes both
    // CBN_EDITUPDATE and CBN_EDITCHANGE, which is why two cases share this action.
    SendMessageW(info.hwndItem, WM_CHAR, L'q', 0);
}

void selectNext(ComboBox& box) {
    SendMessageW(box.getHwnd(), WM_KEYDOWN, VK_DOWN, 0);
}

// The cases run in this order on one box, so typed text and the selection carry over from one to
// the next.
const CommandCase<ComboBox> comboBoxCases[] = {
    {"list opened", openList, CBN_DROPDOWN, Key::dropDownCallback},
    {"list closed", closeList, CBN_CLOSEUP, Key::closeUpCallback},
    {"typing, before display", type, CBN_EDITUPDATE, Key::editUpdateCallback},
    {"typing", type, CBN_EDITCHANGE, Key::editChangeCallback},
    {"next item", selectNext, CBN_SELCHANGE, Key::selChangeCallback},
    {"focus", focus<ComboBox>, CBN_SETFOCUS, Key::setFocusCallback},
    {"focus lost", focusElsewhere<ComboBox>, CBN_KILLFOCUS, Key::killFocusCallback},
    {"no space", reportNoSpace<ComboBox, comboBoxNoSpace>, comboBoxNoSpace,
     Key::errorSpaceCallback},
};

TEST_F(ComboBoxTest, NotificationsReachTheCallbacksTheirCodesName) {
    // The drop-down type is needed for the typing cases, as a drop-down list has no edit field,
    // and the items give the "next item" case something to select.
    auto box = makeComboBox(*frame, CBS_DROPDOWN, 150, {{Key::itemsList, text(L"a\nb\nc")}});
    const std::vector<ArgKey> names = {
        Key::closeUpCallback,    Key::defaultActionCallback, Key::dropDownCallback,
        Key::editChangeCallback, Key::editUpdateCallback,    Key::errorSpaceCallback,
        Key::killFocusCallback,  Key::selChangeCallback,     Key::selEndCancelCallback,
        Key::selEndOkCallback,   Key::setFocusCallback,      Key::activateCallback};
    for (std::size_t tag = 0; tag < names.size(); ++tag) {
        listen(names[tag], *box, static_cast<std::intptr_t>(tag));
    }
    for (const CommandCase<ComboBox>& testCase : comboBoxCases) {
        expectNames(recorder, *box, names, testCase);
    }
}

} // namespace
} // namespace KAV::Test
