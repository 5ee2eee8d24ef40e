// The system Open and Save dialogs as the file dialog describes them, driven as a person would.
#include "dialogs/FileDialog.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <dlgs.h>

#include <memory>
#include <string>

namespace KAV::Test {
namespace {

const wchar_t openTitle[] = L"Open an archive";
const wchar_t existingName[] = L"sample.zip";

// A fresh folder under the temporary folder holding one file, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        wchar_t temporary[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temporary);
        // The process id keeps test runs going on at the same time out of each other's folders.
        name = L"kav-dialogs-" + std::to_wstring(GetCurrentProcessId());
        // GetTempPathW ends its answer with a backslash, so the name can follow directly.
        path = temporary + name;
        CreateDirectoryW(path.c_str(), nullptr);
        HANDLE file = CreateFileW(pathOf(existingName).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The file stays empty; the handle is closed at once so that it blocks neither the dialog
        // nor the later deletion.
        CloseHandle(file);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(pathOf(L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // The search also finds "." and "..", on which DeleteFileW merely fails. Only
                // files are deleted, so tests should create no subfolders here.
                DeleteFileW(pathOf(found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            // The search handle keeps the folder in use, so it is closed before the folder is
            // removed.
            FindClose(search);
        }
        RemoveDirectoryW(path.c_str());
    }

    std::wstring pathOf(const std::wstring& file) const { return path + L"\\" + file; }

    std::wstring name;
    std::wstring path;
};

std::wstring textAnswer(FileDialog& dialog, ArgKey key) {
    const wchar_t* text = nullptr;
    dialog.getValue(key, &text);
    // A null answer gets a text of its own, so that it cannot pass for an empty one.
    return text != nullptr ? text : L"(null)";
}

unsigned int flagsAnswer(FileDialog& dialog) {
    unsigned int flags = 0;
    dialog.getValue(Key::flags, &flags);
    return flags;
}

HWND fileNameBox(HWND dialog) {
    // When the name box is a combo box, its inner edit is looked up under cmb13; otherwise the
    // plain edit edt1 takes the typing.
    HWND edit = findDescendant(dialog, cmb13, L"Edit");
    return edit != nullptr ? edit : GetDlgItem(dialog, edt1);
}

void typeAndPress(HWND dialog, const std::wstring& name) {
    type(fileNameBox(dialog), name);
    press(dialog, IDOK);
}

DialogStep pressOnDialog(int buttonId) {
    return {titled(openTitle), [buttonId](HWND dialog) { press(dialog, buttonId); }};
}

DialogStep enterOnDialog(const std::wstring& name) {
    return {titled(openTitle), [name](HWND dialog) { typeAndPress(dialog, name); }};
}

// Answers the box that the dialog opens with the button, keeping its text.
DialogStep answerBox(int buttonId, std::wstring& text) {
    // `text` is captured by reference and must outlive the driver that runs this step.
    return {ownedByWindowTitled(openTitle), [buttonId, &text](HWND box) {
                // A message box gives its text control the id 0xFFFF. The text is read before the
                // press, which closes the box.
                text = windowText(findDescendant(box, 0xFFFF, L"Static"));
                press(box, buttonId);
            }};
}

class FileDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        frame = makeOwner();
    }

    // An Open dialog, or whatever the pairs make of it, that starts in the temporary folder.
    void build(const Pairs& pairs = {}) {
        Args args;
        fill(args, pairs);
        args.set(Key::directory, folder.path.c_str());
        dialog.create(frame.get(), openTitle, args);
    }

    // Shows the dialog while the driver works through the steps.
    LRESULT popUpWith(std::vector<DialogStep> steps) {
        // The driver has to exist before popup is called, because popup returns only once the
        // dialog has closed and nothing else would press its buttons.
        DialogDriver driver(std::move(steps));
        const LRESULT result = callBack(dialog, &FileDialog::popup);
        // A driver that gave up also counts as finished, but it has already recorded its own
        // failure.
        EXPECT_TRUE(driver.finished());
        return result;
    }

    // Members are destroyed in reverse order, so the dialog and its owner go before the folder
    // they refer to.
    TemporaryFolder folder;
    std::unique_ptr<View> frame;
    FileDialog dialog;
};

TEST_F(FileDialogTest, OpenStartsEmptyInTheFolderAndAnswersTheTypedFile) {
    // The stale name is given on purpose: the dialog must open with an empty name box all the
    // same.
    build({{Key::fileName, reinterpret_cast<ArgValue>(L"C:\\stale.zip")}});
    // This differs from the expected empty text, so a step that never read the box is noticed.
    std::wstring typedBefore = L"(unread)";
    std::wstring filterShown;
    std::wstring folderShown;
    HWND owner = nullptr;
    const LRESULT result = popUpWith({{titled(openTitle), [&](HWND window) {
                                           // Everything is read before typing, since the press at
                                           // the end leads to the dialog closing.
                                           typedBefore = windowText(fileNameBox(window));
                                           filterShown = windowText(GetDlgItem(window, cmb1));
                                           folderShown = windowText(GetDlgItem(window, cmb2));
                                           owner = GetWindow(window, GW_OWNER);
                                           typeAndPress(window, existingName);
                                       }}});
    EXPECT_NE(result, 0);
    EXPECT_EQ(typedBefore, L"");
    EXPECT_EQ(filterShown, L"All files (*.*) ");
    EXPECT_EQ(folderShown, folder.name);
    EXPECT_EQ(owner, frame->getHwnd());
    EXPECT_EQ(textAnswer(dialog, Key::fileName), folder.pathOf(existingName));
    EXPECT_EQ(textAnswer(dialog, Key::fileTitle), existingName);
    EXPECT_EQ(textAnswer(dialog, Key::directory), folder.path);
}

TEST_F(FileDialogTest, CancelAnswersZeroAndNoFile) {
    build({{Key::fileName, reinterpret_cast<ArgValue>(L"C:\\stale.zip")}});
    EXPECT_EQ(popUpWith({pressOnDialog(IDCANCEL)}), 0);
    // The name set at creation must be gone as well, so a caller cannot take it for a choice.
    EXPECT_EQ(textAnswer(dialog, Key::fileName), L"");
    EXPECT_EQ(textAnswer(dialog, Key::fileTitle), L"");
}

TEST_F(FileDialogTest, OpenRefusesAFileThatDoesNotExist) {
    build();
    std::wstring boxText;
    // The refusal leaves the dialog open. The last step waits until the box is closed and the
    // dialog enabled again, then cancels it.
    const LRESULT result = popUpWith(
        {enterOnDialog(L"missing.zip"), answerBox(IDOK, boxText), pressOnDialog(IDCANCEL)});
    EXPECT_EQ(result, 0);
    EXPECT_NE(boxText, L"");
    EXPECT_EQ(textAnswer(dialog, Key::fileName), L"");
}

TEST_F(FileDialogTest, SaveAddsTheExtensionAndAsksBeforeOverwriting) {
    build({{Key::accessMode, FileDialog::saveMode},
           {Key::extension, reinterpret_cast<ArgValue>(L"zip")}});
    // Accepting a name creates no file, so "report" raises no question and the folder still holds
    // just the sample.
    EXPECT_NE(popUpWith({enterOnDialog(L"report")}), 0);
    EXPECT_EQ(textAnswer(dialog, Key::fileName), folder.pathOf(L"report.zip"));

    std::wstring question;
    // The same dialog is shown again. "sample" becomes "sample.zip", which exists in the folder,
    // so the overwrite question appears before the name is accepted.
    EXPECT_NE(popUpWith({enterOnDialog(L"sample"), answerBox(IDYES, question)}), 0);
    EXPECT_NE(question, L"");
    EXPECT_EQ(textAnswer(dialog, Key::fileName), folder.pathOf(existingName));
}

// The hook is a plain function with no access to the fixture, so it leaves what it saw here.
DWORD flagsAtInitialisation = 0;

UINT_PTR CALLBACK recordFlags(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // For WM_INITDIALOG, lParam points to the structure the dialog was opened with, so these
        // are the flags really in force.
        flagsAtInitialisation = reinterpret_cast<const OPENFILENAMEW*>(lParam)->Flags;
    }
    // Zero leaves the message to the dialog's default handling.
    return 0;
}

TEST_F(FileDialogTest, ShowingAddsTheModeBitsToTheCallersFlagsAndHook) {
    const unsigned int callers = OFN_EXPLORER | OFN_HIDEREADONLY;
    build({{Key::flags, callers}, {Key::hook, reinterpret_cast<ArgValue>(recordFlags)}});
    // Cleared so that a hook that never ran cannot pass on an earlier value.
    flagsAtInitialisation = 0;
    EXPECT_EQ(popUpWith({pressOnDialog(IDCANCEL)}), 0);
    EXPECT_EQ(flagsAtInitialisation,
              callers | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    // Giving a hook adds OFN_ENABLEHOOK to the stored flags for good, whereas the two must-exist
    // bits are seen only by the shown dialog and do not come back in the answer.
    EXPECT_EQ(flagsAnswer(dialog), callers | OFN_ENABLEHOOK);
}

TEST_F(FileDialogTest, CreateStartsInTheCurrentDirectoryWithTheDefaultFilter) {
    Args args;
    FileDialog fresh;
    ASSERT_TRUE(fresh.create(nullptr, openTitle, args));
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(textAnswer(fresh, Key::directory), current);
    EXPECT_EQ(flagsAnswer(fresh), 0u);

    const wchar_t* filter = nullptr;
    fresh.getValue(Key::filter, &filter);
    ASSERT_NE(filter, nullptr);
    // The filter is a run of terminated strings closed by an additional null. Copying it stops at
    // the first null, which gives the description alone.
    const std::wstring description = filter;
    // The pattern starts one past the description's terminator.
    const std::wstring pattern = filter + description.size() + 1;
    EXPECT_EQ(description, L"All files (*.*) ");
    EXPECT_EQ(pattern, L" *.*");
    // The description has 16 characters and the pattern 4; with their two terminators, the closing
    // null is at index 22.
    EXPECT_EQ(filter[description.size() + pattern.size() + 2], L'\0');
}

struct PathCase {
    const char* label;
    // Counted in characters without the terminator, so pathLength - 1 is the longest path that
    // fits.
    size_t length;
    bool accepted;
};

const PathCase pathCases[] = {
    {"fits with its terminator", FileDialog::pathLength - 1, true},
    {"one too long", FileDialog::pathLength, false},
    {"far too long", 3 * FileDialog::pathLength, false},
};

TEST_F(FileDialogTest, PathTextsThatDoNotFitAreRefused) {
    for (ArgKey key : {Key::directory, Key::fileName}) {
        for (const PathCase& testCase : pathCases) {
            SCOPED_TRACE(testing::Message() << key << ", " << testCase.label);
            // Each case creates the dialog anew, so a path accepted in one round is not the
            // starting value of the next.
            build({{Key::fileName, reinterpret_cast<ArgValue>(L"C:\\kept.zip")}});
            const std::wstring before = textAnswer(dialog, key);
            // "C:\\" supplies three of the characters, which makes the whole text exactly
            // testCase.length long.
            const std::wstring text = L"C:\\" + std::wstring(testCase.length - 3, L'a');
            Args args;
            args.set(key, text.c_str());
            dialog.setValues(args);
            // A text that does not fit leaves the former one whole; it is neither cut nor emptied.
            EXPECT_EQ(textAnswer(dialog, key), testCase.accepted ? text : before);
            EXPECT_EQ(textAnswer(dialog, Key::fileTitle), L"");
            if (key == Key::directory) {
                // Setting the directory, whether accepted or refused, must leave the file name
                // alone.
                EXPECT_EQ(textAnswer(dialog, Key::fileName), L"C:\\kept.zip");
            }
        }
    }
}

TEST_F(FileDialogTest, ANullPathTextChangesNothing) {
    build({{Key::fileName, reinterpret_cast<ArgValue>(L"C:\\kept.zip")}});
    Args args;
    // Both keys are present but carry null, which must count as no change rather than as a request
    // to clear the text.
    args.set(Key::directory, nullptr).set(Key::fileName, nullptr);
    dialog.setValues(args);
    EXPECT_EQ(textAnswer(dialog, Key::directory), folder.path);
    EXPECT_EQ(textAnswer(dialog, Key::fileName), L"C:\\kept.zip");
}

} // namespace
} // namespace KAV::Test
