/*
 * Alternates between waiting on a thread handle and letting PeekMessageW deliver the sent messages
 * that ended the wait.
 */
#include "window/ThreadWait.h"

namespace KAV {

void waitAnsweringSends(HANDLE thread) {
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        // PeekMessageW runs the window procedures for pending sent messages itself, so no dispatch
        // follows.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace KAV
