// The message handlers of one window: message number, receiver, member function and data word.
#pragma once

#include "foundation/Collection.h"
#include "foundation/Entry.h"
#include "window/Event.h"

namespace KAV {

// Entry::object is the receiver (never owned), Entry::data the word handed on in Event::data.
class HandlerEntry : public Entry {
public:
    HandlerEntry(UINT message, Object* receiver, EventHandler handler, std::intptr_t data,
                 HandlerEntry* next)
        : Entry(receiver, data), message(message), handler(handler), next(next) {}

    Object* getReceiver() const { return object; }
    // Hands the entry's data to the event and runs the handler on the receiver.
    LRESULT call(Event& event) const;

    UINT message;
    EventHandler handler;
    HandlerEntry* next;
};

class HandlerList : public List {
public:
    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;
    ~HandlerList() override { clear(); }

    using List::add;
    // Adds in front: the entry hides every earlier one for the same message.
    void add(UINT message, Object* receiver, EventHandler handler, std::intptr_t data = 0);
    void clear() override;
    // The entry added last for the message, or null.
    HandlerEntry* find(UINT message) const;

private:
    HandlerEntry* head = nullptr;
};

} // namespace KAV
