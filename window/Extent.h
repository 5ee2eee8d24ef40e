// The size of a composite's content, from which a frame computes its scroll ranges.
#pragma once

#include "foundation/Object.h"

namespace KAV {

class Extent : public Object {
public:
    int width = 0;
    int height = 0;
};

} // namespace KAV
