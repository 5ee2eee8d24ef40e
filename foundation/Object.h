// Root of every class of the library and the program.
#pragma once

namespace KAV {

class Object {
public:
    virtual ~Object() = default;
    // Order of this object against another; 0 means equal.
    virtual int compare(Object* other);
    // Writes a description of the object to the standard output.
    virtual void display();
    virtual const char* getClassName();
};

} // namespace KAV
