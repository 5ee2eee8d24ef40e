// Bases of the library's wrappers around native resources and GDI objects.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"

namespace KAV {

class Resource : public Object {};

// Holds a native GDI object handle; whether it is owned is up to the derived class.
class GdiObject : public Resource {
public:
    GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    HGDIOBJ getHandle() const { return handle; }

protected:
    HGDIOBJ handle = nullptr;
};

} // namespace KAV
