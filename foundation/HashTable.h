// A chained hash table from pointer-sized keys to objects it never owns; bucket = key mod size.
#pragma once

#include "foundation/Entry.h"

#include <cstdint>

namespace KAV {

class HashTable : public Object {
public:
    explicit HashTable(int size);
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    ~HashTable() override;

    // Links a new entry in front of its bucket; an existing entry with the key is shadowed.
    HashEntry* add(std::uintptr_t key, Object* object);
    // Removes the most recently added entry with the key.
    bool remove(std::uintptr_t key);
    // Removes the most recently added entry with the key that maps to `object`, leaving the
    // other entries of the key in place.
    bool remove(std::uintptr_t key, const Object* object);
    Object* lookup(std::uintptr_t key) const;

    int getSize() const { return size; }
    int bucketIndex(std::uintptr_t key) const {
        return static_cast<int>(key % static_cast<std::uintptr_t>(size));
    }

private:
    HashEntry*& bucketOf(std::uintptr_t key) const;
    // Unlinks and deletes the first entry of the key's chain that `matches`; false when none does.
    template <typename Match> bool unlinkFirst(std::uintptr_t key, Match matches);

    int size;
    HashEntry** buckets;
};

} // namespace KAV
