/*
 * Keeps each bucket as a singly linked chain with the newest entry in front. Adding never searches
 * for the key, so duplicates coexist, and lookup and removal reach the latest one first. Entries
 * belong to the table and die with it; their objects do not.
 */
#include "foundation/HashTable.h"

namespace KAV {

// The trailing () zeroes the buckets, which marks each chain as empty. The size must be positive,
// as keys are reduced modulo it: with 10 buckets, key 23 goes to bucket 3.
HashTable::HashTable(int size) : size(size), buckets(new HashEntry*[size]()) {}

HashTable::~HashTable() {
    for (int index = 0; index < size; ++index) {
        while (HashEntry* entry = buckets[index]) {
            buckets[index] = entry->next;
            delete entry;
        }
    }
    delete[] buckets;
}

HashEntry*& HashTable::bucketOf(std::uintptr_t key) const {
    return buckets[bucketIndex(key)];
}

HashEntry* HashTable::add(std::uintptr_t key, Object* object) {
    // A reference to the slot itself, so assigning to it below changes the head of the chain.
    HashEntry*& bucket = bucketOf(key);
    auto* entry = new HashEntry(key, object);
    entry->next = bucket;
    bucket = entry;
    return entry;
}

template <typename Match> bool HashTable::unlinkFirst(std::uintptr_t key, Match matches) {
    // Walks the links rather than the entries, so removing the head or a middle entry is the same
    // single assignment.
    for (HashEntry** link = &bucketOf(key); *link != nullptr; link = &(*link)->next) {
        HashEntry* entry = *link;
        if (matches(*entry)) {
            *link = entry->next;
            delete entry;
            return true;
        }
    }
    return false;
}

bool HashTable::remove(std::uintptr_t key) {
    return unlinkFirst(key, [key](const HashEntry& entry) { return entry.key == key; });
}

bool HashTable::remove(std::uintptr_t key, const Object* object) {
    return unlinkFirst(key, [key, object](const HashEntry& entry) {
        return entry.key == key && entry.object == object;
    });
}

Object* HashTable::lookup(std::uintptr_t key) const {
    for (HashEntry* entry = bucketOf(key); entry != nullptr; entry = entry->next) {
        if (entry->key == key) {
            return entry->object;
        }
    }
    // Null also comes back for an entry that was added with a null object.
    return nullptr;
}

} // namespace KAV
