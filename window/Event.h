// One window message and one named-callback invocation, and the two shapes of member functions
// that handle them.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"

#include <cstdint>

namespace KAV {

// A message on its way to a handler; built on the stack of the window procedure.
class Event : public Object {
public:
    Event(UINT message, WPARAM wParam, LPARAM lParam)
        : message(message), wParam(wParam), lParam(lParam) {}

    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The data word of the handler entry that received the event.
    std::intptr_t data = 0;
    // What a callback answers through Action::result.
    LRESULT result = 0;
};

// One call of a named callback; built on the stack of CallbackList::call.
class Action : public Object {
public:
    Action(int value, Event* event) : value(value), event(event) {}

    // The data word of the callback entry.
    std::intptr_t data = 0;
    // The scroll delta for scroll callbacks, 0 otherwise.
    int value;
    // The message that caused the callback.
    Event* event;
    // Copied into the event's result once the callback returns.
    LRESULT result = 0;
};

// A member function of the receiver's class that handles a message and returns its result.
using EventHandler = LRESULT (Object::*)(Event& event);
// A member function of the receiver's class that handles a named callback; it answers through
// Action::result.
using CallbackHandler = void (Object::*)(Action& action);

// The stored form of a receiver's member function; a virtual one stays late bound.
template <class Receiver> EventHandler eventHandler(LRESULT (Receiver::*handler)(Event&)) {
    return static_cast<EventHandler>(handler);
}
template <class Receiver> CallbackHandler callbackHandler(void (Receiver::*handler)(Action&)) {
    return static_cast<CallbackHandler>(handler);
}

} // namespace KAV
