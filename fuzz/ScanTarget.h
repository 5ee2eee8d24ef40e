// What the scanner's fuzz targets share: the input file, and one scanner that loads and walks it
// on the fuzzer's own thread (its scan thread is never started, so no input costs a thread). The
// standard output is silenced, since a scan writes "Completed" there; the fuzzer's own output
// stays readable.
#pragma once

#include "fuzz/CheckingParser.h"
#include "fuzz/FuzzInputFile.h"

class ScanTarget {
public:
    // For the named target; aborts when the output or the file cannot be set up.
    explicit ScanTarget(const char* targetName);

    FuzzInputFile& input() { return inputFile; }
    // Loads the input file and, when it loads, walks it.
    void scan();

private:
    FuzzInputFile inputFile;
    CheckingParser parser;
};
