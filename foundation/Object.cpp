/*
 * Neutral defaults for classes that override nothing: all objects compare equal and display prints
 * nothing.
 */
#include "foundation/Object.h"

namespace KAV {

int Object::compare(Object*) {
    return 0;
}

void Object::display() {}

const char* Object::getClassName() {
    return "Object";
}

} // namespace KAV
