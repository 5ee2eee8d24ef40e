// Nodes of the library's lists and tables: an object pointer and a pointer-sized data word.
#pragma once

#include "foundation/Object.h"

#include <cstdint>

namespace KAV {

class Entry : public Object {
public:
    Object* object = nullptr;
    std::intptr_t data = 0;

protected:
    Entry(Object* object, std::intptr_t data) : object(object), data(data) {}
};

// A linked-list node; it deletes its object unless the object was cleared first.
class ListEntry : public Entry {
public:
    explicit ListEntry(Object* object) : Entry(object, 0) {}
    ~ListEntry() override { delete object; }

    ListEntry* next = nullptr;
};

// A hash-table node; it never touches its object.
class HashEntry : public Entry {
public:
    HashEntry(std::uintptr_t key, Object* object) : Entry(object, 0), key(key) {}

    std::uintptr_t key;
    HashEntry* next = nullptr;
};

} // namespace KAV
