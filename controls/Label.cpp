#include "controls/Label.h"

#include <vector>

namespace KAV {

bool Label::create(View* newParent, const wchar_t* name, Args& args) {
    args.set(Key::style, SS_LEFT | SS_NOPREFIX);
    args.set(Key::predefined, 1).set(Key::useDefaultFont, 1).set(Key::className, L"Static");
    return createWithValues(newParent, name, args);
}

void Label::showText(const std::wstring& text) {
    if (getText() != text) {
        setText(text.c_str());
    }
}

std::wstring Label::getText() const {
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1);
    const int length = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

} // namespace KAV
