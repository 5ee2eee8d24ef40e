/*
 * Loads and walks the input file with one reused parser; an int thrown by the load skips the walk.
 */
#include "fuzz/ScanTarget.h"

#include <cstdio>
#include <cstdlib>

ScanTarget::ScanTarget(const char* targetName) : inputFile(targetName) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
}

void ScanTarget::scan() {
    try {
        parser.load(inputFile.widePath());
    } catch (int) {
        return;
    }
    parser.walk();
}
