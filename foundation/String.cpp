/*
 * Manages the heap text behind both string classes. Construction, assignment and copying go
 * through substitute, which builds the new text before giving up the old one and reports failure
 * as false; the callers that cannot return a result turn that into OutOfMemoryException. Narrow
 * text is converted to wide first and then takes the same path. Each change keeps the length in
 * step with the text.
 */
#include "foundation/String.h"

#include "foundation/Exception.h"
#include "foundation/StringConverter.h"

#include <cstdint>
#include <cwchar>
#include <new>
#include <utility>

namespace KAV {

namespace {

const char* const creationFailure = "String::String,1,Failed to create a string";
const char* const substitutionFailure = "Failed to substitue a string";

// Reads a wide text as UTF-16 code units, so that texts order the same whatever the width of
// wchar_t: where it holds whole code points, one above U+FFFF yields its two surrogates.
struct CodeUnits {
    const wchar_t* next;
    // Second half of a split code point, handed out by the next take; 0 means none is waiting,
    // which is unambiguous because a low surrogate is at least 0xDC00.
    std::uint32_t pendingLow = 0;

    std::uint32_t take() {
        if (pendingLow != 0) {
            return std::exchange(pendingLow, 0);
        }
        auto unit = static_cast<std::uint32_t>(*next);
        // The terminator is not stepped over, so further calls keep returning 0.
        if (unit == 0) {
            return 0;
        }
        ++next;
        if constexpr (sizeof(wchar_t) == 2) {
            return unit & 0xFFFF;
        } else {
            if (unit < 0x10000 || unit > 0x10FFFF) {
                return unit;
            }
            // U+1F600 leaves 0xF600, which gives the low half 0xDE00 now pending and the high half
            // 0xD83D returned first. It thus sorts before U+FF5E, as it does with 16-bit wchar_t.
            unit -= 0x10000;
            pendingLow = 0xDC00 + (unit & 0x3FF);
            return 0xD800 + (unit >> 10);
        }
    }
};

// Compares two texts code unit by code unit; unset texts are not ordered.
int compareTexts(const wchar_t* text, const wchar_t* other) {
    if (text == nullptr || other == nullptr) {
        return text == nullptr && other == nullptr ? 1 : 0;
    }
    CodeUnits mine{text};
    CodeUnits theirs{other};
    for (;;) {
        std::uint32_t left = mine.take();
        std::uint32_t right = theirs.take();
        if (left != right) {
            return left < right ? -1 : 1;
        }
        if (left == 0) {
            return 0;
        }
    }
}

} // namespace

WideText::WideText(const wchar_t* source) {
    if (source != nullptr && !substitute(source)) {
        throw OutOfMemoryException(creationFailure, 0);
    }
}

bool WideText::substitute(const wchar_t* source) {
    if (source == nullptr) {
        return false;
    }
    std::size_t count = std::wcslen(source);
    wchar_t* copy = new (std::nothrow) wchar_t[count + 1];
    if (copy == nullptr) {
        return false;
    }
    std::wmemcpy(copy, source, count + 1);
    // Freed only after the copy, because the source may be this string's own text, as in
    // self-assignment.
    release();
    text = copy;
    length = static_cast<int>(count);
    return true;
}

void WideText::release() {
    if (text != nullptr) {
        std::wmemset(text, 0, static_cast<std::size_t>(length));
        delete[] text;
    }
    text = nullptr;
    length = 0;
}

void WideText::copyFrom(const WideText& other) {
    if (other.text == nullptr) {
        release();
    } else if (!substitute(other.text)) {
        throw OutOfMemoryException(substitutionFailure, 0);
    }
}

int WideText::compare(Object* other) {
    // The cast accepts either string class; null or an object of another kind yields 0.
    auto* string = dynamic_cast<WideText*>(other);
    return string == nullptr ? 0 : compareTexts(text, string->text);
}

void StringT<wchar_t>::attach(wchar_t* buffer) {
    // Attaching the buffer already held must not free it; only the length is measured again, up to
    // the terminator the buffer has to contain.
    if (buffer != text) {
        release();
    }
    text = buffer;
    length = buffer != nullptr ? static_cast<int>(std::wcslen(buffer)) : 0;
}

String::String(const char* source) {
    if (source == nullptr) {
        return;
    }
    StringT<wchar_t> converted;
    StringConverter().toWide(source, converted);
    // A failed conversion leaves the temporary unset, so substitute returns false and this throws
    // too.
    if (!substitute(converted.getText())) {
        throw OutOfMemoryException(creationFailure, 0);
    }
}

String& String::operator=(const wchar_t* source) {
    if (source != nullptr && !substitute(source)) {
        throw OutOfMemoryException(substitutionFailure, 0);
    }
    return *this;
}

} // namespace KAV
