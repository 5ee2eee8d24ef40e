#include "foundation/HashTable.h"

namespace KAV {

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
    HashEntry*& bucket = bucketOf(key);
    auto* entry = new HashEntry(key, object);
    entry->next = bucket;
    bucket = entry;
    return entry;
}

bool HashTable::remove(std::uintptr_t key) {
    for (HashEntry** link = &bucketOf(key); *link != nullptr; link = &(*link)->next) {
        HashEntry* entry = *link;
        if (entry->key == key) {
            *link = entry->next;
            delete entry;
            return true;
        }
    }
    return false;
}

Object* HashTable::lookup(std::uintptr_t key) const {
    for (HashEntry* entry = bucketOf(key); entry != nullptr; entry = entry->next) {
        if (entry->key == key) {
            return entry->object;
        }
    }
    return nullptr;
}

} // namespace KAV
