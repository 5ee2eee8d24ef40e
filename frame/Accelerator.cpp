/*
 * Looks up a key table once at construction, then matches messages against it; a failed load makes
 * every translation false.
 */
#include "frame/Accelerator.h"

#include "window/Application.h"

namespace KAV {

Accelerator::Accelerator(const wchar_t* name) : handle(LoadAcceleratorsW(instanceHandle, name)) {}

bool Accelerator::translate(HWND target, MSG* message) const {
    return handle != nullptr && TranslateAcceleratorW(target, handle, message) != 0;
}

} // namespace KAV
