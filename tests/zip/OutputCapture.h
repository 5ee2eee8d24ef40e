// Sends the process's standard output to a temporary file from `begin` to `finish`, at the level
// of the file descriptor, so that output from any thread and any runtime call is caught.
#pragma once

#include "tests/zip/TemporaryPath.h"

#include <string>

namespace ZipTesting {

class OutputCapture {
public:
    OutputCapture() = default;
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;
    ~OutputCapture();

    // False when the output could not be redirected.
    bool begin();
    // Restores the standard output and answers the bytes written meanwhile, untranslated.
    std::string finish();

private:
    TemporaryPath file;
    int savedOutput = -1;
};

} // namespace ZipTesting
