// Holds a native image-list handle; whether it is owned is up to the derived class.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"

#include <commctrl.h>

namespace KAV {

class ImageList : public Object {
public:
    ImageList() = default;
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    HIMAGELIST getHandle() const { return imageListHandle; }

protected:
    HIMAGELIST imageListHandle = nullptr;
};

} // namespace KAV
