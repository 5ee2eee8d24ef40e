/*
 * Fills and reads the items of a list-type control purely by window messages, whose numbers come
 * from the caller's table. Writing resets the control and adds the texts one at a time. Reading
 * measures every item first, allocates once, then copies each text into its place. Nothing is kept
 * between calls, as the items live in the control.
 */
#include "controls/ItemMessages.h"

#include <cwchar>
#include <string>
#include <vector>

namespace KAV {

namespace {

void addItem(HWND window, const ItemMessages& messages, const wchar_t* text) {
    SendMessageW(window, messages.add, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : L""));
}

// Adds the pieces between line feeds; the piece after the last one is always added.
void addPieces(HWND window, const ItemMessages& messages, const wchar_t* list) {
    // The list is cut in a private copy, because a terminator overwrites each line feed. "a\nb\n"
    // adds "a", "b" and an empty item.
    std::wstring copy(list);
    wchar_t* piece = copy.data();
    for (wchar_t* end = std::wcschr(piece, L'\n'); end != nullptr;
         end = std::wcschr(piece, L'\n')) {
        *end = L'\0';
        addItem(window, messages, piece);
        piece = end + 1;
    }
    addItem(window, messages, piece);
}

// Each item's text length; an item that cannot be read counts as empty.
std::vector<int> itemLengths(HWND window, const ItemMessages& messages) {
    const int count = static_cast<int>(SendMessageW(window, messages.count, 0, 0));
    std::vector<int> lengths;
    for (int index = 0; index < count; ++index) {
        const auto length = static_cast<int>(SendMessageW(window, messages.textLength, index, 0));
        // A failed read answers a negative code, which would shrink the size summed in getItems.
        lengths.push_back(length > 0 ? length : 0);
    }
    return lengths;
}

} // namespace

void setItems(HWND window, const ItemMessages& messages, const Args& args) {
    const ArgValue count = args.get(Key::itemCount);
    const auto* items = reinterpret_cast<const wchar_t* const*>(args.get(Key::items));
    if (count > 0 && items != nullptr) {
        // The reset waits for both checks, so a count of 0 or a null array leaves the present
        // items alone.
        SendMessageW(window, messages.reset, 0, 0);
        for (ArgValue index = 0; index < count; ++index) {
            addItem(window, messages, items[index]);
        }
    }
    const auto* list = reinterpret_cast<const wchar_t*>(args.get(Key::itemsList));
    if (list != nullptr) {
        SendMessageW(window, messages.reset, 0, 0);
        addPieces(window, messages, list);
    }
}

void getItems(HWND window, const ItemMessages& messages, const Args& args) {
    auto* out = reinterpret_cast<wchar_t**>(args.get(Key::itemsList));
    if (out == nullptr) {
        return;
    }
    const std::vector<int> lengths = itemLengths(window, messages);
    // For n items the extra room is n - 1 line feeds and one terminator, so n units; with no items
    // the terminator alone needs 1. "ab" and "c" take 2 + 2 + 1 = 5.
    std::size_t size = lengths.empty() ? 1 : lengths.size();
    for (int length : lengths) {
        size += length;
    }
    wchar_t* text = new wchar_t[size];
    std::size_t position = 0;
    for (std::size_t index = 0; index < lengths.size(); ++index) {
        if (index > 0) {
            text[position++] = L'\n';
        }
        // Each text lands with its terminator inside the room measured for it.
        if (lengths[index] > 0) {
            SendMessageW(window, messages.text, index, reinterpret_cast<LPARAM>(text + position));
            position += lengths[index];
        }
    }
    text[position] = L'\0';
    *out = text;
}

} // namespace KAV
