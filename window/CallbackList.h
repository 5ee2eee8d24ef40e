// Named callbacks that a window's children (or the window itself) register with it, and the
// control classes' tables from notification codes to callback names.
#pragma once

#include "foundation/Args.h"
#include "foundation/Collection.h"
#include "foundation/Entry.h"
#include "window/Event.h"

namespace KAV {

// A callback name and the notification code that a control class gives it.
struct CallbackTableRow {
    ArgKey name;
    int code;
};

// Who a callback is for: a window handle or a numeric id (a control or menu id).
using CallbackSource = std::intptr_t;

inline CallbackSource windowSource(HWND window) {
    return reinterpret_cast<CallbackSource>(window);
}

// Entry::object is the receiver (never owned), Entry::data the word handed on in Action::data.
class CallbackEntry : public Entry {
public:
    CallbackEntry(ArgKey name, CallbackSource source, Object* receiver, CallbackHandler handler,
                  std::intptr_t data, CallbackEntry* next)
        : Entry(receiver, data), name(name), source(source), handler(handler), next(next) {}

    Object* getReceiver() const { return object; }

    ArgKey name;
    CallbackSource source;
    CallbackHandler handler;
    CallbackEntry* next;
};

class CallbackList : public List {
public:
    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;
    ~CallbackList() override;

    using List::add;
    // Adds in front: the entry hides every earlier one for the same name and source.
    void add(ArgKey name, CallbackSource source, Object* receiver, CallbackHandler handler,
             std::intptr_t data = 0);
    // Runs the first entry for `name` whose source is `source` or, when `source` is a window, its
    // control id; the callback's result goes to event.result. False when no entry matched.
    bool call(ArgKey name, CallbackSource source, int value, Event& event) const;

private:
    CallbackEntry* head = nullptr;
};

} // namespace KAV
