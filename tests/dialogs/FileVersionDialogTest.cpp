// The version popup over this test program's own version resource: its rows and title, its
// layout, and the ways a person hides it.
#include "dialogs/FileVersionDialog.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/TestVersion.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KAV::Test {
namespace {

// The tests work on a dialog that SetUp has created, still hidden, under a fresh owner window.
// They pop it up through the PopupView::popup callback or measure it as created, then read it back
// from outside with list-view and window messages. The expected rows come from the macros in
// TestVersion.h, so the resource and the expectations change together. Dismissing the dialog has
// to leave its window alive and the owner enabled, because later popups reuse that window.
const wchar_t versionTitle[] = L"dialogs-tests - FileVersion";
constexpr int popupWidth = 520;
constexpr int popupHeight = 340;
constexpr int textCapacity = 256;

using Row = std::pair<std::wstring, std::wstring>;

// The vectors are compared element by element, so the order counts, and so does the case of each
// name, such as the capital R in LegalCopyRight. The empty wide literal before each macro joins
// with its narrow text into one wide string.
const std::vector<Row> expectedRows = {
    {L"Comments", L"" TEST_COMMENTS},
    {L"CompanyName", L"" TEST_COMPANY_NAME},
    {L"FileDescription", L"" TEST_FILE_DESCRIPTION},
    {L"FileVersion", L"" TEST_FILE_VERSION},
    {L"InternalName", L"" TEST_INTERNAL_NAME},
    {L"LegalCopyRight", L"" TEST_LEGAL_COPYRIGHT},
    {L"LegalTrademarks", L"" TEST_LEGAL_TRADEMARKS},
    {L"OriginalFilename", L"" TEST_ORIGINAL_FILENAME},
    {L"ProductName", L"" TEST_PRODUCT_NAME},
    {L"ProductVersion", L"" TEST_PRODUCT_VERSION},
    {L"PrivateBuild", L"" TEST_PRIVATE_BUILD},
    {L"SpecialBuild", L"" TEST_SPECIAL_BUILD},
};

// The row travels in wParam and the column in the structure. Text beyond 255 characters is cut to
// leave room for the terminator, and the zeroed buffer gives an empty string if the control writes
// nothing.
std::wstring cellText(HWND list, int item, int subItem) {
    wchar_t text[textCapacity] = {};
    LVITEMW cell = {};
    cell.iSubItem = subItem;
    cell.pszText = text;
    cell.cchTextMax = textCapacity;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
    return text;
}

std::vector<Row> rowsOf(HWND list) {
    std::vector<Row> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        rows.emplace_back(cellText(list, item, 0), cellText(list, item, 1));
    }
    return rows;
}

std::wstring columnTitle(HWND list, int column) {
    wchar_t text[textCapacity] = {};
    LVCOLUMNW description = {};
    description.mask = LVCF_TEXT;
    description.pszText = text;
    description.cchTextMax = textCapacity;
    SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&description));
    return text;
}

int columnWidth(HWND list, int column) {
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
}

// Gives the window the outer size whose client area is width x height.
void resizeClient(HWND window, int width, int height) {
    RECT outer = {0, 0, width, height};
    // The adjusted frame starts left of and above zero, so the size is a difference: edges of -8
    // and 408 make a 416 wide window for a 400 wide client.
    AdjustWindowRectEx(&outer, GetWindowLongW(window, GWL_STYLE), FALSE,
                       GetWindowLongW(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class FileVersionDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner = makeOwner();
        ASSERT_TRUE(dialog.create(owner.get()));
    }

    bool shown() { return IsWindowVisible(dialog.getHwnd()) != FALSE; }

    // Presses Enter on the child, as the program's loop receives it.
    void pressEnterOn(View& child) {
        // The key is posted because a sent message would go straight to the child's window
        // procedure and skip the message loop.
        SetFocus(child.getHwnd());
        PostMessageW(child.getHwnd(), WM_KEYDOWN, VK_RETURN, 0);
        pumpMessages();
    }

    // Declared before the dialog and so destroyed after it.
    std::unique_ptr<View> owner;
    FileVersionDialog dialog;
};

TEST_F(FileVersionDialogTest, ShowsTheTwelveVersionTextsUntilOkIsPressed) {
    EXPECT_FALSE(shown());
    callBack<PopupView>(dialog, &PopupView::popup);
    std::vector<Row> rowsSeen;
    std::vector<std::wstring> titlesSeen;
    // The action reads everything before it clicks the button, which hides the window. It fills
    // the two vectors by reference, so they are declared before the driver.
    DialogDriver person({{titled(versionTitle), [&](HWND window) {
                              HWND list = findDescendant(window, 0, WC_LISTVIEWW);
                              rowsSeen = rowsOf(list);
                              titlesSeen = {columnTitle(list, 0), columnTitle(list, 1)};
                              click(findDescendant(window, 0, L"Button"));
                          }}});
    pumpUntilFinished(person);
    EXPECT_EQ(rowsSeen, expectedRows);
    EXPECT_EQ(titlesSeen, (std::vector<std::wstring>{L"Name", L"Value"}));
    EXPECT_FALSE(shown());
    EXPECT_TRUE(IsWindow(dialog.getHwnd()));
}

TEST_F(FileVersionDialogTest, PopupCentresTheDialogEveryTime) {
    callBack<PopupView>(dialog, &PopupView::popup);
    EXPECT_EQ(geometryOf(dialog), centredOnScreen(popupWidth, popupHeight));
    // Moved away first; otherwise the second check would pass even if popup centred only once.
    MoveWindow(dialog.getHwnd(), 10, 20, popupWidth, popupHeight, TRUE);
    callBack<PopupView>(dialog, &PopupView::popup);
    EXPECT_EQ(geometryOf(dialog), centredOnScreen(popupWidth, popupHeight));
    // Popping up again must not add to the old rows, which would make 24 instead of 12.
    EXPECT_EQ(rowsOf(dialog.getListView().getHwnd()).size(), expectedRows.size());
}

TEST_F(FileVersionDialogTest, ChildrenFollowTheClientArea) {
    RECT client = {};
    GetClientRect(dialog.getHwnd(), &client);
    EXPECT_EQ(geometryOf(dialog.getListView()),
              (Rectangle{4, 4, client.right - 8, client.bottom - 44}));
    EXPECT_EQ(geometryOf(dialog.getOkButton()),
              (Rectangle{client.right - 70, client.bottom - 26, 50, 22}));
    HWND list = dialog.getListView().getHwnd();
    RECT listClient = {};
    GetClientRect(list, &listClient);
    // Half of the list's own client width, rounded down: 501 would give two columns of 250.
    EXPECT_EQ(columnWidth(list, 0), listClient.right / 2);
    EXPECT_EQ(columnWidth(list, 1), listClient.right / 2);

    resizeClient(dialog.getHwnd(), 400, 300);
    GetClientRect(dialog.getHwnd(), &client);
    ASSERT_EQ(client.right, 400);
    ASSERT_EQ(client.bottom, 300);
    // 400 - 8 and 300 - 44 give the list 392 x 256; 400 - 70 and 300 - 26 put the button at 330,
    // 274, with 20 pixels to its right and 4 below.
    EXPECT_EQ(geometryOf(dialog.getListView()), (Rectangle{4, 4, 392, 256}));
    EXPECT_EQ(geometryOf(dialog.getOkButton()), (Rectangle{330, 274, 50, 22}));
}

TEST_F(FileVersionDialogTest, TheCloseBoxAndEnterOnOkHideIt) {
    callBack<PopupView>(dialog, &PopupView::popup);
    // What a click on the close box sends.
    PostMessageW(dialog.getHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    pumpMessages();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(IsWindowEnabled(owner->getHwnd()));

    callBack<PopupView>(dialog, &PopupView::popup);
    pressEnterOn(dialog.getListView());
    EXPECT_TRUE(shown());
    pressEnterOn(dialog.getOkButton());
    EXPECT_FALSE(shown());
    EXPECT_TRUE(IsWindowEnabled(owner->getHwnd()));
}

TEST_F(FileVersionDialogTest, TheButtonTakesTheMessageFont) {
    LOGFONTW expected = {};
    ASSERT_TRUE(getMessageLogFont(expected));
    HFONT font =
        reinterpret_cast<HFONT>(SendMessageW(dialog.getOkButton().getHwnd(), WM_GETFONT, 0, 0));
    LOGFONTW actual = {};
    // A button that was given no font answers null, and GetObjectW then returns 0, which ends the
    // test here.
    ASSERT_NE(GetObjectW(font, sizeof(actual), &actual), 0);
    EXPECT_STREQ(actual.lfFaceName, expected.lfFaceName);
    EXPECT_EQ(actual.lfHeight, expected.lfHeight);
}

TEST_F(FileVersionDialogTest, TitlesAreBoundedAndNeverEmptied) {
    // Twice the limit, so the cut falls inside the name: titleLength - 1 characters remain, one
    // place is kept for the terminator and no suffix fits.
    const std::wstring longName(2 * FileVersionDialog::titleLength, L'n');
    dialog.setTitle(longName.c_str());
    const std::wstring title = windowText(dialog.getHwnd());
    EXPECT_EQ(title.size(), static_cast<size_t>(FileVersionDialog::titleLength - 1));
    EXPECT_EQ(title, longName.substr(0, title.size()));

    dialog.setTitle(L"short");
    // Null and empty names leave the earlier title standing.
    dialog.setTitle(nullptr);
    dialog.setTitle(L"");
    EXPECT_EQ(windowText(dialog.getHwnd()), L"short - FileVersion");
}

} // namespace
} // namespace KAV::Test
