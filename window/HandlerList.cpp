/*
 * Keeps a window's handlers in a singly linked list that grows at the head, so find meets the
 * newest entry for a message first.
 */
#include "window/HandlerList.h"

namespace KAV {

LRESULT HandlerEntry::call(Event& event) const {
    event.data = data;
    return (object->*handler)(event);
}

void HandlerList::add(UINT message, Object* receiver, EventHandler handler, std::intptr_t data) {
    head = new HandlerEntry(message, receiver, handler, data, head);
}

void HandlerList::clear() {
    while (head != nullptr) {
        // The link is read before the delete, because the entry that holds it is gone afterwards.
        HandlerEntry* next = head->next;
        delete head;
        head = next;
    }
}

HandlerEntry* HandlerList::find(UINT message) const {
    for (HandlerEntry* entry = head; entry != nullptr; entry = entry->next) {
        if (entry->message == message) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace KAV
