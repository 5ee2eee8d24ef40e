// The platform's API: the Windows headers in the Windows build, the project's own small stand-in
// for the few kernel and queue calls the window-free code makes in the native build.
#pragma once

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include "native/Win32Native.h"
#endif
