// Owned, zero-terminated wide texts. A null text means unset, which callers tell apart from "".
#pragma once

#include "foundation/Object.h"

namespace KAV {

// The mechanics both string classes share; each works on a (text, length) pair.
namespace StringText {
bool substitute(wchar_t*& text, int& length, const wchar_t* source);
void release(wchar_t*& text, int& length);
int compare(const wchar_t* text, const wchar_t* other);
} // namespace StringText

template <typename Char> class StringT;

template <> class StringT<wchar_t> : public Object {
public:
    StringT() = default;
    explicit StringT(const wchar_t* text);
    StringT(const StringT& other);
    StringT& operator=(const StringT& other);
    ~StringT() override;

    bool substitute(const wchar_t* source) { return StringText::substitute(text, length, source); }
    // Takes ownership of a buffer allocated with new[]; null makes the string unset.
    void attach(wchar_t* buffer);
    int compare(Object* other) override;

    const wchar_t* getText() const { return text; }
    int getLength() const { return length; }

private:
    int length = 0;
    wchar_t* text = nullptr;
};

class String : public Object {
public:
    String() = default;
    String(const wchar_t* text);
    // Converts from the ANSI code page.
    String(const char* text);
    String(const String& other);
    String& operator=(const String& other);
    // Null leaves the string as it was.
    String& operator=(const wchar_t* source);
    ~String() override;

    bool substitute(const wchar_t* source) { return StringText::substitute(text, length, source); }
    int compare(Object* other) override;

    const wchar_t* getText() const { return text; }
    int getLength() const { return length; }

private:
    int length = 0;
    wchar_t* text = nullptr;
};

} // namespace KAV
