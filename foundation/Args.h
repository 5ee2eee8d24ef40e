// Name/value lists that configure windows. Keys are the shared constants of ArgsKeys.h, compared
// by identity; values are pointer-sized words holding an integer, a flag or a pointer.
#pragma once

#include "foundation/ArgsKeys.h"
#include "foundation/Object.h"

#include <cstdint>

namespace KAV {

using ArgKey = const wchar_t*;
using ArgValue = std::intptr_t;

// A key and the window-style bits it stands for.
struct StyleTableRow {
    ArgKey key;
    std::uint32_t styles;
};

class Args : public Object {
public:
    static constexpr int maximumPairs = 50;

    Args();
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
    ~Args() override;

    // Appends a pair, except that "style" and "exStyle" bits accumulate in one pair. A full list
    // drops the pair.
    Args& set(ArgKey key, ArgValue value);
    Args& set(ArgKey key, const void* value) {
        return set(key, reinterpret_cast<ArgValue>(value));
    }
    // Overwrites the first pair with the key, or appends one.
    Args& replace(ArgKey key, ArgValue value);
    Args& reset();
    Args& convertDialogUnits();
    Args& applyStyles(const StyleTableRow* rows, int count);

    // The value of the first pair with the key, 0 when there is none.
    ArgValue get(ArgKey key) const;
    bool get(ArgKey key, ArgValue& value) const;

    int getCount() const { return count; }
    ArgKey getKey(int index) const { return pairs[index].key; }
    ArgValue getValue(int index) const { return pairs[index].value; }

private:
    struct Pair {
        ArgKey key;
        ArgValue value;
    };

    const Pair* find(ArgKey key) const;
    Args& append(ArgKey key, ArgValue value);

    int capacity;
    int count;
    Pair* pairs;
};

} // namespace KAV
