// The tool bar's buttons and images read back from the control, the names of its notifications,
// and the status bar.
#include "controls/StatusBar.h"
#include "controls/ToolBar.h"
#include "tests/controls/ControlTestSupport.h"

#include <commctrl.h>

#include <vector>

namespace KAV::Test {
namespace {

// The tests build real controls on the fixture's frame and read their state back with window
// messages, not from the C++ wrappers. For tool bars, buttonsOf turns the control's answers into
// ButtonRecords that are compared with a table of expected ones. For notifications, listen ties a
// callback to a numeric tag and the recorder keeps each call, so a test can tell which callback
// ran and in what order. These numbers describe the bitmaps: one from the program's resources and
// the standard set.
constexpr int programBitmap = 200;
constexpr int programBitmapImages = 6;
constexpr int standardImages = 15;

// The part of a TBBUTTON that the tests compare. The fields are widened to int so that byte-sized
// states and styles print as numbers, not characters.
struct ButtonRecord {
    int image;
    int command;
    int state;
    int style;
    INT_PTR string;
    bool operator==(const ButtonRecord& other) const {
        return image == other.image && command == other.command && state == other.state &&
               style == other.style && string == other.string;
    }
};

// GoogleTest prints a mismatch through this operator; the first standard button appears as
// 6/6/4/0/0.
std::ostream& operator<<(std::ostream& out, const ButtonRecord& record) {
    return out << record.image << "/" << record.command << "/" << record.state << "/"
               << record.style << "/" << record.string;
}

// For the standard buttons the image index doubles as the command: image 7 is STD_FILEOPEN, and a
// click on it sends command 7.
ButtonRecord shown(int image, INT_PTR string) {
    return {image, image, TBSTATE_ENABLED, TBSTYLE_BUTTON, string};
}

const ButtonRecord separator = {0, 0, 0, TBSTYLE_SEP, 0};

// File new, open, save, print preview and print; cut, copy, paste, undo, redo, delete, find,
// replace and properties; help.
const std::vector<ButtonRecord> standardRecords = {
    shown(6, 0),   shown(7, 1),   shown(8, 2),   shown(9, 3), shown(14, 4),  separator,
    shown(0, 5),   shown(1, 6),   shown(2, 7),   shown(3, 8), shown(4, 9),   shown(5, 10),
    shown(12, 11), shown(13, 12), shown(10, 13), separator,   shown(11, 14),
};

std::vector<ButtonRecord> buttonsOf(const ToolBar& bar) {
    std::vector<ButtonRecord> records;
    const auto count = static_cast<int>(SendMessageW(bar.getHwnd(), TB_BUTTONCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        TBBUTTON button = {};
        SendMessageW(bar.getHwnd(), TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
        // Checked here because the record has no field for it; a failure is reported but the
        // reading goes on.
        EXPECT_EQ(button.dwData, 0u);
        // The control answers a string index of its own for a separator.
        const INT_PTR string = (button.fsStyle & TBSTYLE_SEP) != 0 ? 0 : button.iString;
        records.push_back(
            {button.iBitmap, button.idCommand, button.fsState, button.fsStyle, string});
    }
    return records;
}

// The list stays in use by the bar, so callers only query it and must not destroy it.
HIMAGELIST imagesOf(const ToolBar& bar) {
    return reinterpret_cast<HIMAGELIST>(SendMessageW(bar.getHwnd(), TB_GETIMAGELIST, 0, 0));
}

int imageCount(const ToolBar& bar) {
    return ImageList_GetImageCount(imagesOf(bar));
}

int imageWidth(const ToolBar& bar) {
    int width = 0;
    int height = 0;
    ImageList_GetIconSize(imagesOf(bar), &width, &height);
    return width;
}

using ToolBarTest = ControlTest;

// Seventeen records are fifteen buttons and two separators. The buttons use each image from 0 to
// 14 once, which matches the fifteen images expected.
TEST_F(ToolBarTest, StandardBarHoldsTheSeventeenRecordsInOrder) {
    auto small = createControl<ToolBar>(*frame);
    EXPECT_EQ(buttonsOf(*small), standardRecords);
    EXPECT_EQ(imageCount(*small), standardImages);

    Args args;
    // The large bitmap has the same images in the same order, so the records must not change; only
    // the image width tells the two bars apart.
    args.set(Key::toolBarBitmapID, IDB_STD_LARGE_COLOR);
    ToolBar large(frame.get(), nullptr, args);
    EXPECT_EQ(buttonsOf(large), standardRecords);
    EXPECT_EQ(imageCount(large), standardImages);
    EXPECT_GT(imageWidth(large), imageWidth(*small));
}

TEST_F(ToolBarTest, ProgramBitmapGivesItsImagesAndNoButtons) {
    // A bitmap that is not a standard one supplies images only, since the bar cannot know which
    // commands they belong to.
    auto bar = createControl<ToolBar>(
        *frame, {{Key::toolBarBitmapID, programBitmap}, {Key::numBitmaps, programBitmapImages}});
    EXPECT_TRUE(buttonsOf(*bar).empty());
    EXPECT_EQ(imageCount(*bar), programBitmapImages);
}

TEST_F(ToolBarTest, EverySetValuesAddsTheStandardButtonsAgain) {
    auto bar = createControl<ToolBar>(*frame);
    Args geometry;
    geometry.set(Key::x, 40).set(Key::labelString, L"ignored");
    // Neither value is a bitmap key, yet the call still appends the buttons: 17 records become 34.
    // The position and label are expected to have no effect, as the last two checks show.
    bar->setValues(geometry);
    std::vector<ButtonRecord> twice = standardRecords;
    twice.insert(twice.end(), standardRecords.begin(), standardRecords.end());
    EXPECT_EQ(buttonsOf(*bar), twice);
    // The control keeps one copy of a bitmap that it holds already.
    EXPECT_EQ(imageCount(*bar), standardImages);
    EXPECT_EQ(geometryOf(*bar).x, 0);
    EXPECT_EQ(windowText(bar->getHwnd()), L"");
}

TEST_F(ToolBarTest, ClickOnAButtonIsADragAndThenTheBarsActivateCallback) {
    constexpr std::intptr_t activateTag = 1;
    constexpr std::intptr_t beginTag = 2;
    constexpr std::intptr_t endTag = 3;
    auto bar = createControl<ToolBar>(*frame, {{Key::id, 3}});
    // Has the bar lay itself out before the button's rectangle is measured.
    SendMessageW(bar->getHwnd(), TB_AUTOSIZE, 0, 0);
    listen(Key::activateCallback, *bar, activateTag);
    listen(Key::beginDragCallback, *bar, beginTag);
    listen(Key::endDragCallback, *bar, endTag);
    RECT rect = {};
    // Index 1 is the second button, the one for opening a file. Without its rectangle the click
    // would have no valid point, hence the assertion.
    ASSERT_TRUE(SendMessageW(bar->getHwnd(), TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rect)));
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);

    // Press and release at the same point, the button's centre, make a click; the control itself
    // then produces the notifications and the command.
    SendMessageW(bar->getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(bar->getHwnd(), WM_LBUTTONUP, 0, point);
    drainMessages();
    // The other notifications of a click have no name and reach the activate callback too.
    std::vector<std::intptr_t> steps;
    for (const CallbackCall& call : recorder.calls) {
        if (call.message == WM_COMMAND) {
            EXPECT_EQ(call.tag, activateTag);
            EXPECT_EQ(LOWORD(call.wParam), STD_FILEOPEN);
            EXPECT_EQ(call.lParam, reinterpret_cast<LPARAM>(bar->getHwnd()));
            // The command is noted as 0, which no tag uses, so it stays distinct from the drag
            // steps 2 and 3.
            steps.push_back(0);
        } else if (call.tag != activateTag) {
            steps.push_back(call.tag);
        }
    }
    // The expected sequence is 2, 3, 0: the drag begins and ends before the command is delivered.
    EXPECT_EQ(steps, (std::vector<std::intptr_t>{beginTag, endTag, 0}));
}

// A row's position is also its tag in the test below. The last code has no callback name of its
// own and so stands for those that fall through to the activate callback.
const std::pair<UINT, ArgKey> toolBarNames[] = {
    {TBN_GETBUTTONINFOW, Key::getButtonInfoCallback},
    {TBN_BEGINDRAG, Key::beginDragCallback},
    {TBN_ENDDRAG, Key::endDragCallback},
    {TBN_BEGINADJUST, Key::beginAdjustCallback},
    {TBN_ENDADJUST, Key::endAdjustCallback},
    {TBN_RESET, Key::resetCallback},
    {TBN_QUERYINSERT, Key::queryInsertCallback},
    {TBN_QUERYDELETE, Key::queryDeleteCallback},
    {TBN_TOOLBARCHANGE, Key::toolbarChangeCallback},
    {TBN_CUSTHELP, Key::custHelpCallback},
    {TBN_GETBUTTONINFOA, Key::activateCallback},
};

TEST_F(ToolBarTest, NotificationsFromTheBarReachTheCallbacksTheirCodesName) {
    auto bar = createControl<ToolBar>(*frame);
    // All callbacks are registered before anything is sent, so a code that reaches the wrong one
    // shows up as a wrong tag, and one that reaches two as a second call.
    for (std::intptr_t tag = 0; tag < std::intptr_t(std::size(toolBarNames)); ++tag) {
        listen(toolBarNames[tag].second, *bar, tag);
    }
    for (std::intptr_t tag = 0; tag < std::intptr_t(std::size(toolBarNames)); ++tag) {
        SCOPED_TRACE(tag);
        // Drops the calls of the previous row, so that the count of one below concerns this code
        // alone.
        recorder.calls.clear();
        // The frame receives the message as the bar's parent would, and the window handle in the
        // header names the bar as sender.
        NMHDR header = {bar->getHwnd(), 0, toolBarNames[tag].first};
        SendMessageW(frame->getHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        // Must hold before the first call is read, since the list may be empty.
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].tag, tag);
    }
}

using StatusBarTest = ControlTest;

TEST_F(StatusBarTest, BarWithoutNameIsEmptyAndShowsItsWindowText) {
    auto bar = createControl<StatusBar>(*frame, {}, nullptr);
    EXPECT_EQ(windowText(bar->getHwnd()), L"");
    SetWindowTextW(bar->getHwnd(), L"C:\\archives\\sample.zip");
    wchar_t part[MAX_PATH] = {};
    // Part 0 is read from the control to show that text set on the window is what the bar
    // displays. The message carries no buffer size, so the buffer has to be large enough
    // beforehand.
    SendMessageW(bar->getHwnd(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(part));
    EXPECT_STREQ(part, L"C:\\archives\\sample.zip");
}

TEST_F(StatusBarTest, ForwardedSizeMessagePlacesTheBarAlongTheBottom) {
    StatusBar bar;
    Args args;
    ASSERT_TRUE(bar.create(frame.get(), L"ready", args));
    // The zero size does not matter: a status bar works out its place from its parent's client
    // area.
    SendMessageW(bar.getHwnd(), WM_SIZE, 0, 0);
    const Rectangle client = clientOf(frame->getHwnd());
    const Rectangle placed = geometryOf(bar);
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.width, client.width);
    // The bottom edges must meet: in a client area 200 high, a bar 20 high would start at 180.
    EXPECT_EQ(placed.y + placed.height, client.height);
    EXPECT_GT(placed.height, 0);
}

} // namespace
} // namespace KAV::Test
