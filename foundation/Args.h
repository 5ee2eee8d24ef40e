// Name/value lists that configure windows. Keys are the shared constants of ArgsKeys.h, compared
// by identity; values are pointer-sized words holding an integer, a flag or a pointer.
#pragma once

#include "foundation/ArgsKeys.h"
#include "foundation/Object.h"

#include <cstdint>
#include <type_traits>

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
    // Pointer values. Templates, so that a literal 0 still picks the integer form.
    template <typename Pointee> Args& set(ArgKey key, Pointee* value) {
        return set(key, reinterpret_cast<ArgValue>(value));
    }
    template <typename Null, std::enable_if_t<std::is_null_pointer_v<Null>, int> = 0>
    Args& set(ArgKey key, Null) {
        return set(key, ArgValue{0});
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
    // The pair at a position; null and 0 outside the pairs in use.
    ArgKey getKey(int index) const { return inUse(index) ? pairs[index].key : nullptr; }
    ArgValue getValue(int index) const { return inUse(index) ? pairs[index].value : 0; }

private:
    struct Pair {
        ArgKey key;
        ArgValue value;
    };

    bool inUse(int index) const { return index >= 0 && index < count; }
    const Pair* find(ArgKey key) const;
    Args& append(ArgKey key, ArgValue value);

    int capacity;
    int count;
    Pair* pairs;
};

} // namespace KAV
