// The exceptions the library throws by value when a construction cannot complete.
#pragma once

#include "foundation/Object.h"

#include <cstdint>

namespace KAV {

class Exception : public Object {
public:
    Exception(const char* message, int errorNo);
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    ~Exception() override;
    void display() override;

    // Null when the exception was built from null; otherwise valid until this object is assigned
    // to or destroyed.
    const char* getMessage() const { return message; }
    int getErrorNo() const { return errorNo; }
    std::int32_t getHresult() const { return hresult; }

private:
    // Owned new[] buffer, or null.
    char* message;
    int errorNo;
    std::int32_t hresult;
};

// The derived types add no state; their distinct types let a catch clause select the kind of
// failure, while catching Exception by reference covers them all.
class OutOfMemoryException : public Exception {
public:
    using Exception::Exception;
};

class InvalidWindowException : public Exception {
public:
    using Exception::Exception;
};

class InvalidHandleException : public Exception {
public:
    using Exception::Exception;
};

} // namespace KAV
