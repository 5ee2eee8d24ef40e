/* A stand-in RICHED32.DLL planted beside a test program: library start-up must never load it. */
#include <windows.h>

__declspec(dllexport) int plantedRichEditMarker(void) {
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
