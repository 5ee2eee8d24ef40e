#include "tests/zip/OutputCapture.h"

#include "foundation/StandardOutput.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ZipTesting {

namespace {

#ifdef _WIN32
// The descriptor takes the binary mode of the file, so line ends reach the file as written.
constexpr int captureFlags = _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY;
#else
constexpr int captureFlags = O_WRONLY | O_CREAT | O_TRUNC;
#endif
constexpr int captureMode = 0600;

} // namespace

OutputCapture::~OutputCapture() {
    if (savedOutput >= 0) {
        finish();
    }
}

bool OutputCapture::begin() {
    KAV::StandardOutput::flush();
    int target = open(file.path().string().c_str(), captureFlags, captureMode);
    if (target < 0) {
        return false;
    }
    savedOutput = dup(fileno(stdout));
    bool redirected = savedOutput >= 0 && dup2(target, fileno(stdout)) >= 0;
    close(target);
    return redirected;
}

std::string OutputCapture::finish() {
    KAV::StandardOutput::flush();
    if (savedOutput >= 0) {
        dup2(savedOutput, fileno(stdout));
        close(savedOutput);
        savedOutput = -1;
    }
    std::ifstream captured(file.path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(captured), std::istreambuf_iterator<char>());
}

} // namespace ZipTesting
