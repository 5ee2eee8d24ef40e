// Counts the threads of the test process, from the system's own list.
#pragma once

#include <cstddef>

namespace ZipTesting {

std::size_t processThreadCount();

// The count once it is at most `expected`, or as it stands after a generous wait: a thread that
// has signalled its end may take a moment more to leave the system's list.
std::size_t threadCountSettlingAt(std::size_t expected);

} // namespace ZipTesting
