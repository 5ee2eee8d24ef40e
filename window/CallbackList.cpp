/*
 * Keeps named callbacks in a singly linked list, newest first, and runs at most one per call: the
 * first entry whose name and source both fit. The list owns its entries but not the receivers they
 * point to.
 */
#include "window/CallbackList.h"

namespace KAV {

namespace {

// The control id of a source that is a window, 0 for any other source.
CallbackSource idOfSource(CallbackSource source) {
    HWND window = reinterpret_cast<HWND>(source);
    return IsWindow(window) ? GetWindowLongW(window, GWL_ID) : 0;
}

} // namespace

CallbackList::~CallbackList() {
    while (head != nullptr) {
        CallbackEntry* next = head->next;
        delete head;
        head = next;
    }
}

void CallbackList::add(ArgKey name, CallbackSource source, Object* receiver,
                       CallbackHandler handler, std::intptr_t data) {
    head = new CallbackEntry(name, source, receiver, handler, data, head);
}

bool CallbackList::call(ArgKey name, CallbackSource source, int value, Event& event) const {
    const CallbackSource sourceId = idOfSource(source);
    for (CallbackEntry* entry = head; entry != nullptr; entry = entry->next) {
        // A source that is no window gives the id 0, so menu command 40 matches entries for 40 and
        // for 0.
        if (entry->name == name && (entry->source == source || entry->source == sourceId)) {
            Action action(value, &event);
            action.data = entry->data;
            (entry->object->*entry->handler)(action);
            event.result = action.result;
            return true;
        }
    }
    return false;
}

} // namespace KAV
