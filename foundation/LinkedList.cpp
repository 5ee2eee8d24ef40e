#include "foundation/LinkedList.h"

#include <new>
#include <utility>

namespace KAV {

bool LinkedList::add(Object* object) {
    auto* entry = new (std::nothrow) ListEntry(object);
    if (entry == nullptr) {
        return false;
    }
    ListEntry** link = &head;
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = entry;
    return true;
}

// Deletes an unlinked entry. An owned object that another entry still holds stays alive, so an
// object added twice is deleted once, with its last entry.
void LinkedList::deleteEntry(ListEntry* entry) {
    if (!ownsObjects || contains(entry->object)) {
        entry->object = nullptr;
    }
    delete entry;
}

void LinkedList::clear() {
    while (head != nullptr) {
        ListEntry* entry = head;
        head = entry->next;
        deleteEntry(entry);
    }
}

int LinkedList::getCount() {
    int count = 0;
    for (ListEntry* entry = head; entry != nullptr; entry = entry->next) {
        ++count;
    }
    return count;
}

bool LinkedList::remove(Object* object) {
    for (ListEntry** link = &head; *link != nullptr; link = &(*link)->next) {
        ListEntry* entry = *link;
        if (entry->object == object) {
            *link = entry->next;
            deleteEntry(entry);
            return true;
        }
    }
    return false;
}

bool LinkedList::contains(Object* object) {
    for (ListEntry* entry = head; entry != nullptr; entry = entry->next) {
        if (entry->object == object) {
            return true;
        }
    }
    return false;
}

// Selection sort that moves objects between entries and never relinks them.
void LinkedList::sort(int order) {
    int count = getCount();
    ListEntry* current = head;
    for (int pass = 0; pass < count - 1; ++pass, current = current->next) {
        ListEntry* best = current;
        for (ListEntry* later = current->next; later != nullptr; later = later->next) {
            // An entry without an object has nothing to compare with and is never picked.
            if (later->object == nullptr) {
                continue;
            }
            int result = later->object->compare(best->object);
            if ((order == 0 && result > 0) || (order == 1 && result < 0)) {
                best = later;
            }
        }
        std::swap(best->object, current->object);
    }
}

} // namespace KAV
