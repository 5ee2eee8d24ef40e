// The system edit control: class defaults and style keys at creation, the names of its
// notifications, its text through "value", appending at the end of the text, and the character
// that a password box shows.
#pragma once

#include "controls/Primitive.h"

namespace KAV {

class Text : public Primitive {
public:
    static const StyleTableRow styleTable[];
    static const int styleTableCount;
    static const CallbackTableRow callbackTable[];
    static const int callbackTableCount;
    // The room of the formatted appends, terminator included; a longer result is cut to fit.
    static constexpr int formattedCapacity = 1024;

    Text() = default;
    Text(View* parent, HWND window) : Primitive(parent, window) {}

    using Primitive::create;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    const CallbackTableRow* getCallbackTable(int& count) override;
    // "value" answers a new copy of the text for the caller to delete[].
    void getValues(Args& args) override;
    void setValues(Args& args) override;

    // Appends `text` and a line break.
    virtual void appendLine(const wchar_t* text);
    // Appends a text in the ANSI code page.
    virtual void append(const char* text);
    virtual void append(const wchar_t* text);
    // Formats into at most formattedCapacity bytes, then appends in the ANSI code page.
    virtual void appendFormatted(const char* format, ...);
    // Formats into at most formattedCapacity characters, then appends; "%ls" takes a wide text.
    virtual void appendFormatted(const wchar_t* format, ...);
    // The character a password box shows for each one typed (0: the text itself), and setting it,
    // which redraws the box.
    wchar_t passwordCharacter();
    void setPasswordCharacter(wchar_t character);

private:
    // Moves the selection to the end of the text and replaces it with `text`.
    void replaceEnd(const wchar_t* text);
    void redraw();
};

} // namespace KAV
