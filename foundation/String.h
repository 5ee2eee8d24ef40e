// Owned, zero-terminated wide texts. A null text means unset, which callers tell apart from "".
#pragma once

#include "foundation/Object.h"

namespace KAV {

// The layout and mechanics both string classes share: the length in code units and the text.
class WideText : public Object {
public:
    // Copies `source` in; false, with the text unchanged, when it is null or cannot be copied.
    bool substitute(const wchar_t* source);
    // Orders by UTF-16 code unit, no case folding; 0 against null.
    int compare(Object* other) override;

    const wchar_t* getText() const { return text; }
    int getLength() const { return length; }

protected:
    WideText() = default;
    // Throws OutOfMemoryException when a non-null text cannot be copied.
    explicit WideText(const wchar_t* source);
    WideText(const WideText& other) : WideText(other.text) {}
    ~WideText() override { release(); }

    // Takes the other string's state, unset included.
    void copyFrom(const WideText& other);
    // Clears the contents before freeing them, so no text lingers in freed memory.
    void release();

    int length = 0;
    wchar_t* text = nullptr;
};

template <typename Char> class StringT;

template <> class StringT<wchar_t> : public WideText {
public:
    StringT() = default;
    explicit StringT(const wchar_t* source) : WideText(source) {}
    StringT(const StringT& other) = default;
    StringT& operator=(const StringT& other) {
        copyFrom(other);
        return *this;
    }

    // Takes ownership of a buffer allocated with new[]; null makes the string unset.
    void attach(wchar_t* buffer);
};

class String : public WideText {
public:
    String() = default;
    String(const wchar_t* source) : WideText(source) {}
    // Converts from the ANSI code page.
    String(const char* source);
    String(const String& other) = default;
    String& operator=(const String& other) {
        copyFrom(other);
        return *this;
    }
    // Null leaves the string as it was.
    String& operator=(const wchar_t* source);
};

} // namespace KAV
