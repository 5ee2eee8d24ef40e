// An accelerator table from the program's resources.
#pragma once

#include "window/GdiObject.h"

namespace KAV {

// The table is left to the system, which frees resource tables with their module.
class Accelerator : public Resource {
public:
    // Loads the table `name` of the program's module; without one the handle stays null.
    explicit Accelerator(const wchar_t* name);
    Accelerator(const Accelerator&) = delete;
    Accelerator& operator=(const Accelerator&) = delete;

    HACCEL getHandle() const { return handle; }
    // True when the table turned the key message into a command sent to `target`.
    bool translate(HWND target, MSG* message) const;

private:
    HACCEL handle;
};

} // namespace KAV
