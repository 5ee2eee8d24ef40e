/*
 * Gives each exception its own heap copy of the message, duplicated on construction and assignment
 * and freed by the destructor, so the caller's text need not outlive the throw.
 */
#include "foundation/Exception.h"

#include <cstdio>
#include <cstring>

namespace KAV {

namespace {

char* copyText(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // Counts the terminator, so "abc" takes 4 bytes and the memcpy brings the zero along.
    std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

} // namespace

Exception::Exception(const char* message, int errorNo)
    : message(copyText(message)), errorNo(errorNo), hresult(0) {}

// Each copy owns its message, so every copy made while the exception travels can die alone.
Exception::Exception(const Exception& other)
    : Object(other), message(copyText(other.message)), errorNo(other.errorNo),
      hresult(other.hresult) {}

Exception& Exception::operator=(const Exception& other) {
    if (this != &other) {
        // Copied before the old message is freed: if the allocation throws, this object is still
        // intact.
        char* copy = copyText(other.message);
        delete[] message;
        message = copy;
        errorNo = other.errorNo;
        hresult = other.hresult;
    }
    return *this;
}

Exception::~Exception() {
    delete[] message;
    message = nullptr;
}

void Exception::display() {
    // %X expects an unsigned value, so an error number of -1 prints as 0xFFFFFFFF.
    std::printf("Exception{\nMessage:%s\nErrorNo:0x%08X\nHRESULT:0x%08X\n}\n",
                message != nullptr ? message : "(null)", static_cast<unsigned>(errorNo),
                static_cast<unsigned>(hresult));
}

} // namespace KAV
