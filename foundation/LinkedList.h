// A singly linked list of object pointers; whether it deletes them is chosen at construction.
#pragma once

#include "foundation/Collection.h"
#include "foundation/Entry.h"

namespace KAV {

class LinkedList : public List {
public:
    explicit LinkedList(bool ownsObjects) : ownsObjects(ownsObjects) {}
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;
    ~LinkedList() override { clear(); }

    bool add(Object* object) override;
    void clear() override;
    int getCount() override;
    bool remove(Object* object) override;
    bool contains(Object* object) override;
    void sort(int order) override;

    ListEntry* getHead() const { return head; }

private:
    void deleteEntry(ListEntry* entry);

    ListEntry* head = nullptr;
    bool ownsObjects;
};

} // namespace KAV
