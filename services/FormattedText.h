// printf-style formatting into a fixed wide buffer that never writes past it.
#pragma once

#include <cstddef>

namespace KAV {

// Formats into `buffer` of `size` characters (wide texts are passed as %ls). False when the text
// did not fit: the buffer then holds as much of it as fits, terminated.
bool formatText(wchar_t* buffer, std::size_t size, const wchar_t* format, ...);

} // namespace KAV
