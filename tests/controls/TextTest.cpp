// The edit control: appends at the end of the text, the formatted appends cut to their buffers,
// "value" both ways, and the names of its notifications.
#include "controls/Text.h"
#include "tests/controls/ControlTestSupport.h"

#include <string>
#include <vector>

namespace KAV::Test {
namespace {

// A formatted append keeps one character of its buffer for the terminator, so this is the longest
// result expected to arrive whole.
constexpr int cut = Text::formattedCapacity - 1;

class TextTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The control is multi-line because the cases check line ends in its text.
        edit = createControl<Text>(*frame,
                                   {{Key::multiLine, 1}, {Key::width, 300}, {Key::height, 200}});
        // No limit below what the cases append.
        SendMessageW(edit->getHwnd(), EM_SETLIMITTEXT, 0, 0);
    }

    std::wstring content() { return windowText(edit->getHwnd()); }

    std::unique_ptr<Text> edit;
};

TEST_F(TextTest, AppendLineTwiceGivesTwoEndedLinesWithTheCaretAfterThem) {
    edit->appendLine(L"first");
    edit->appendLine(L"second");
    EXPECT_EQ(content(), L"first\r\nsecond\r\n");
    // EM_GETSEL writes both ends as DWORDs through the pointers. Equal ends mean a bare caret with
    // nothing selected; here both are 15, from 7 characters of "first\r\n" and 8 of "second\r\n".
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit->getHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, content().size());
    EXPECT_EQ(end, content().size());
}

TEST_F(TextTest, AppendsGoToTheEndWhateverTheSelection) {
    SetWindowTextW(edit->getHwnd(), L"abc");
    // With "ab" selected, an append that simply replaced the selection would give "defc".
    SendMessageW(edit->getHwnd(), EM_SETSEL, 0, 2);
    edit->append(L"def");
    // The narrow overload faces a caret inside the text instead; inserting there would give
    // "aghibcdef".
    SendMessageW(edit->getHwnd(), EM_SETSEL, 1, 1);
    edit->append("ghi");
    EXPECT_EQ(content(), L"abcdefghi");
    // The appends must also leave nothing for the user to undo.
    EXPECT_EQ(SendMessageW(edit->getHwnd(), EM_CANUNDO, 0, 0), FALSE);
}

TEST_F(TextTest, NarrowTextIsConvertedFromTheAnsiCodePage) {
    // What bytes above 0x7F mean depends on the machine's code page, so the expected text is
    // converted here with CP_ACP rather than written out.
    const char narrow[] = "caf\xE9 \xC4\xD6";
    wchar_t expected[16] = {};
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, narrow, -1, expected, 16), 0);
    edit->append(narrow);
    EXPECT_EQ(content(), expected);
}

TEST_F(TextTest, NullTextsAppendNothing) {
    edit->append(L"kept");
    // The casts choose the overload; a bare nullptr would fit both and not compile.
    edit->append(static_cast<const wchar_t*>(nullptr));
    edit->append(static_cast<const char*>(nullptr));
    // A null line still ends the line, which is where the "\r\n" in the expected text comes from.
    edit->appendLine(nullptr);
    EXPECT_EQ(content(), L"kept\r\n");
}

TEST_F(TextTest, FormattedAppendsFormatTheirArguments) {
    edit->appendFormatted("%s holds %d entries", "sample.zip", 3);
    edit->appendFormatted(L"; %ls: 0x%04X", L"flags", 0x81);
    EXPECT_EQ(content(), L"sample.zip holds 3 entries; flags: 0x0081");
}

// Results around the buffer's size: whatever fits is appended, the rest is cut.
const int formattedLengths[] = {cut - 1, cut, cut + 1, 3 * Text::formattedCapacity};

TEST_F(TextTest, NarrowFormattedAppendIsCutToItsBuffer) {
    for (int length : formattedLengths) {
        SCOPED_TRACE(length);
        // Setting the text afresh drops the previous round's result, and "<" marks where the
        // append must start.
        SetWindowTextW(edit->getHwnd(), L"<");
        const std::string argument(length, 'n');
        edit->appendFormatted("%s", argument.c_str());
        // A further append shows that the cut text was properly ended: ">" must follow directly
        // after at most `cut` letters. A length of cut + 1 loses one letter, while cut loses none.
        edit->append(L">");
        EXPECT_EQ(content(), L"<" + std::wstring(std::min(length, cut), L'n') + L">");
    }
}

TEST_F(TextTest, WideFormattedAppendIsCutToItsBuffer) {
    for (int length : formattedLengths) {
        SCOPED_TRACE(length);
        SetWindowTextW(edit->getHwnd(), L"<");
        const std::wstring argument(length, L'w');
        edit->appendFormatted(L"%ls", argument.c_str());
        edit->append(L">");
        EXPECT_EQ(content(), L"<" + std::wstring(std::min(length, cut), L'w') + L">");
    }
}

TEST_F(TextTest, ValueSetsAndAnswersTheText) {
    auto field = createControl<Text>(*frame, {{Key::value, text(L"initial")}, {Key::readOnly, 1}});
    EXPECT_EQ(windowText(field->getHwnd()), L"initial");
    // getValues writes through these addresses. The numbers start at -1, which neither expected
    // answer equals, so an answer that was not written shows up.
    wchar_t* value = nullptr;
    int readOnly = -1;
    int password = -1;
    Args args;
    args.set(Key::value, &value).set(Key::readOnly, &readOnly).set(Key::password, &password);
    field->getValues(args);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, L"initial");
    // The answered text is an array that belongs to the caller, who must release it with delete[].
    delete[] value;
    EXPECT_EQ(readOnly, 1);
    EXPECT_EQ(password, 0);

    Args change;
    change.set(Key::value, L"changed").set(Key::readOnly, 0);
    field->setValues(change);
    EXPECT_EQ(windowText(field->getHwnd()), L"changed");
    EXPECT_EQ(styleOf(*field) & ES_READONLY, 0);
}

// One user action, the EN_ code it must raise, and the callback list that code must arrive
// through.
struct EditCase {
    const char* label;
    void (*act)(HWND edit);
    WORD code;
    ArgKey name;
};

void typeBeyondTheLimit(HWND edit) {
    // The limit admits a, b and c; the d is one too many and raises EN_MAXTEXT.
    SendMessageW(edit, EM_SETLIMITTEXT, 3, 0);
    for (wchar_t letter : std::wstring(L"abcd")) {
        SendMessageW(edit, WM_CHAR, letter, 0);
    }
}

void type(HWND edit) {
    SendMessageW(edit, WM_CHAR, L'x', 0);
}

void focus(HWND edit) {
    // Focus goes to the parent first, since setting it on a window that already has it notifies
    // nobody.
    SetFocus(GetParent(edit));
    SetFocus(edit);
}

void focusElsewhere(HWND edit) {
    // The edit must hold the focus before it can lose it.
    SetFocus(edit);
    SetFocus(GetParent(edit));
}

const EditCase editCases[] = {
    {"typing beyond the limit", typeBeyondTheLimit, EN_MAXTEXT, Key::maxTextCallback},
    {"typing, before display", type, EN_UPDATE, Key::updateCallback},
    {"typing", type, EN_CHANGE, Key::changeCallback},
    {"focus", focus, EN_SETFOCUS, Key::setFocusCallback},
    {"focus lost", focusElsewhere, EN_KILLFOCUS, Key::killFocusCallback},
};

TEST_F(TextTest, NotificationsReachTheCallbacksTheirCodesName) {
    const std::vector<ArgKey> names = {
        Key::changeCallback,    Key::errorSpaceCallback, Key::horizScrollCallback,
        Key::killFocusCallback, Key::maxTextCallback,    Key::setFocusCallback,
        Key::updateCallback,    Key::vertScrollCallback, Key::activateCallback};
    // Every list is listened to, each tagged with its index in `names`, so a notification
    // delivered through the wrong list is recorded and recognised by its tag.
    for (std::size_t tag = 0; tag < names.size(); ++tag) {
        listen(names[tag], *edit, static_cast<std::intptr_t>(tag));
    }
    for (const EditCase& testCase : editCases) {
        SCOPED_TRACE(testCase.label);
        // Draining comes before clearing, so that leftovers of the previous case are not counted
        // for this one.
        drainMessages();
        recorder.calls.clear();
        testCase.act(edit->getHwnd());
        drainMessages();
        bool seen = false;
        for (const CallbackCall& call : recorder.calls) {
            // The high word of wParam holds the notification code. An action may raise several
            // codes, as typing does with EN_UPDATE and EN_CHANGE, so the others are passed over
            // here.
            if (HIWORD(call.wParam) == testCase.code) {
                EXPECT_EQ(names.at(call.tag), testCase.name);
                seen = true;
            }
        }
        // Without this check, a case whose code never arrived would pass, because the loop would
        // compare nothing.
        EXPECT_TRUE(seen);
    }
}

} // namespace
} // namespace KAV::Test
