// The table of compression methods: each method's number in the entry's records, the name the
// Method column and every message give it, and the decoder that undoes it. A method decoded here
// is one decoder file and one row of the table.
#pragma once

#include "extract/MethodDecoder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace KAV {

struct CompressionMethod {
    std::uint16_t number;
    const wchar_t* name;
    // Makes the method's decoder; null for a method that is named but not decoded here.
    std::unique_ptr<MethodDecoder> (*makeDecoder)();
};

// The row of that method number, or null for a method the table does not know.
const CompressionMethod* findMethod(std::uint16_t number);
// The method's name, or "Method N" for one the table does not know.
std::wstring methodName(std::uint16_t number);
// Every row, in the order of their numbers, for a caller that ranks or lists them.
const CompressionMethod* methodsBegin();
const CompressionMethod* methodsEnd();

} // namespace KAV
