// Waiting for another thread from a window's thread without blocking that thread's windows.
#pragma once

#include <windows.h>

namespace KAV {

// Waits for the thread to end while answering the messages other threads send to this one, so
// that a thread which sends to this one (a question, a shell lookup) can run on to its end.
void waitAnsweringSends(HANDLE thread);

} // namespace KAV
