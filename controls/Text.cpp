#include "controls/Text.h"

#include "foundation/StringConverter.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <memory>

namespace KAV {

namespace {

// Without ES_AUTOHSCROLL a single-line edit control accepts no more typing than fits its width.
constexpr LONG textDefaultStyle = WS_TABSTOP | ES_AUTOHSCROLL;

} // namespace

const StyleTableRow Text::styleTable[] = {
    {Key::lowerCase, ES_LOWERCASE}, {Key::multiLine, ES_MULTILINE},
    {Key::noHideSel, ES_NOHIDESEL}, {Key::oemConvert, ES_OEMCONVERT},
    {Key::password, ES_PASSWORD},   {Key::readOnly, ES_READONLY},
    {Key::upperCase, ES_UPPERCASE},
};
const int Text::styleTableCount = sizeof(styleTable) / sizeof(styleTable[0]);

const CallbackTableRow Text::callbackTable[] = {
    {Key::changeCallback, EN_CHANGE},       {Key::errorSpaceCallback, EN_ERRSPACE},
    {Key::horizScrollCallback, EN_HSCROLL}, {Key::killFocusCallback, EN_KILLFOCUS},
    {Key::maxTextCallback, EN_MAXTEXT},     {Key::setFocusCallback, EN_SETFOCUS},
    {Key::updateCallback, EN_UPDATE},       {Key::vertScrollCallback, EN_VSCROLL},
};
const int Text::callbackTableCount = sizeof(callbackTable) / sizeof(callbackTable[0]);

bool Text::create(View* newParent, const wchar_t* name, Args& args) {
    args.applyStyles(styleTable, styleTableCount);
    args.set(Key::style, textDefaultStyle).set(Key::exStyle, WS_EX_CLIENTEDGE);
    args.set(Key::predefined, 1).set(Key::useDefaultFont, 1).set(Key::className, L"Edit");
    return createWithValues(newParent, name, args);
}

const CallbackTableRow* Text::getCallbackTable(int& count) {
    count = callbackTableCount;
    return callbackTable;
}

void Text::getValues(Args& args) {
    View::getValues(args);
    readStyleTable(args, styleTable, styleTableCount);
    ArgValue target = 0;
    if (args.get(Key::value, target)) {
        // The window text, copied as "labelString" copies it.
        Args label;
        // The address given under "value" is passed on under "labelString", so View writes
        // straight to the caller's variable. A separate Args leaves the caller's own "labelString"
        // untouched.
        label.set(Key::labelString, target);
        View::getValues(label);
    }
}

void Text::setValues(Args& args) {
    View::setValues(args);
    applyStyleTable(args, styleTable, styleTableCount);
    ArgValue value = 0;
    // Asked by presence, so a call without "value" leaves the text alone.
    if (args.get(Key::value, value)) {
        SetWindowTextW(hwnd, reinterpret_cast<const wchar_t*>(value));
    }
}

// A null text adds only the line break, since replaceEnd passes over null. The edit control needs
// carriage return and line feed together to break a line.
void Text::appendLine(const wchar_t* text) {
    replaceEnd(text);
    replaceEnd(L"\r\n");
    redraw();
}

void Text::append(const char* text) {
    // The converted array belongs to this method and is freed on return; by then the control has
    // taken its own copy.
    std::unique_ptr<wchar_t[]> wide(StringConverter().toWide(text));
    append(wide.get());
}

void Text::append(const wchar_t* text) {
    replaceEnd(text);
    redraw();
}

// The bounded formatting writes no further than the buffer and cuts a longer result; the last
// unit is a terminator whatever it answers.
void Text::appendFormatted(const char* format, ...) {
    // make_unique zeroes the array, so a formatting that fails before it writes leaves an empty
    // text to append.
    auto buffer = std::make_unique<char[]>(formattedCapacity);
    va_list arguments;
    va_start(arguments, format);
    // A result of 1500 bytes keeps its first 1023, followed by the terminator.
    std::vsnprintf(buffer.get(), formattedCapacity, format, arguments);
    va_end(arguments);
    buffer[formattedCapacity - 1] = '\0';
    append(buffer.get());
}

// No code page is involved, since the wide append is reached. The arguments must match the format,
// because a variadic call passes them unchecked.
void Text::appendFormatted(const wchar_t* format, ...) {
    auto buffer = std::make_unique<wchar_t[]>(formattedCapacity);
    va_list arguments;
    va_start(arguments, format);
    std::vswprintf(buffer.get(), formattedCapacity, format, arguments);
    va_end(arguments);
    buffer[formattedCapacity - 1] = L'\0';
    append(buffer.get());
}

wchar_t Text::passwordCharacter() {
    return static_cast<wchar_t>(SendMessageW(hwnd, EM_GETPASSWORDCHAR, 0, 0));
}

void Text::setPasswordCharacter(wchar_t character) {
    SendMessageW(hwnd, EM_SETPASSWORDCHAR, character, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Text::replaceEnd(const wchar_t* text) {
    if (text == nullptr) {
        return;
    }
    const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    // Equal start and end make an empty selection, so the replacement inserts and deletes nothing:
    // after "abc" both are 3. Any selection the user had is lost.
    SendMessageW(hwnd, EM_SETSEL, length, length);
    // FALSE means that the user cannot undo the insertion.
    SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void Text::redraw() {
    SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
}

} // namespace KAV
