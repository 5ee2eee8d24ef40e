/*
 * Keeps key and value pairs in a fixed array in the order they were added, with the first `count`
 * slots in use. Lookups scan from the front, so when a key was appended twice the earlier pair
 * answers. The changing methods return the object itself, so that calls can be chained.
 */
#include "foundation/Args.h"

#include "foundation/Platform.h"

namespace KAV {

Args::Args() : capacity(maximumPairs), count(0), pairs(new Pair[maximumPairs]) {}

Args::~Args() {
    delete[] pairs;
}

const Args::Pair* Args::find(ArgKey key) const {
    for (int index = 0; index < count; ++index) {
        if (pairs[index].key == key) {
            return &pairs[index];
        }
    }
    return nullptr;
}

Args& Args::append(ArgKey key, ArgValue value) {
    // A pair that comes when the array is full is dropped without a sign to the caller.
    if (count < capacity) {
        pairs[count++] = Pair{key, value};
    }
    return *this;
}

Args& Args::set(ArgKey key, ArgValue value) {
    if (key == Key::style || key == Key::exStyle) {
        // Style bits gather in one pair: 0x1 and then 0x4 leave 0x5. Other keys are appended even
        // if present; replace() overwrites instead.
        if (auto* pair = const_cast<Pair*>(find(key))) {
            pair->value |= value;
            return *this;
        }
    }
    return append(key, value);
}

Args& Args::replace(ArgKey key, ArgValue value) {
    if (auto* pair = const_cast<Pair*>(find(key))) {
        pair->value = value;
        return *this;
    }
    return append(key, value);
}

Args& Args::reset() {
    count = 0;
    return *this;
}

ArgValue Args::get(ArgKey key) const {
    const Pair* pair = find(key);
    return pair != nullptr ? pair->value : 0;
}

bool Args::get(ArgKey key, ArgValue& value) const {
    const Pair* pair = find(key);
    // A missing key gives 0 as well, so only the return value tells it from a stored 0.
    value = pair != nullptr ? pair->value : 0;
    return pair != nullptr;
}

// Dialog units to pixels from the system's dialog base units; the products wrap as unsigned
// 32-bit numbers and the divisions round down.
Args& Args::convertDialogUnits() {
    auto units = static_cast<std::uint32_t>(GetDialogBaseUnits());
    std::uint32_t horizontal = units & 0xFFFF;
    std::uint32_t vertical = (units >> 16) & 0xFFFF;
    auto scale = [this](ArgKey key, std::uint32_t unit, std::uint32_t divisor) {
        // With base units of 8 by 16, x = 10 gives 10 * 8 / 4 = 20 and y = 10 gives 10 * 16 / 8 =
        // 20. A missing key is read as 0 and then stored as 0.
        auto product = static_cast<std::uint32_t>(get(key)) * unit;
        replace(key, static_cast<ArgValue>(product / divisor));
    };
    scale(Key::x, horizontal, 4);
    scale(Key::y, vertical, 8);
    scale(Key::width, horizontal, 4);
    scale(Key::height, vertical, 8);
    return *this;
}

Args& Args::applyStyles(const StyleTableRow* rows, int rowCount) {
    for (int index = 0; index < rowCount; ++index) {
        ArgValue value;
        if (get(rows[index].key, value) && value != 0) {
            set(Key::style, static_cast<ArgValue>(rows[index].styles));
        }
    }
    return *this;
}

} // namespace KAV
