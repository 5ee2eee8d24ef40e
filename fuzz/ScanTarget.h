// What the reader's fuzz targets share: the input file, and one reader that opens and walks every
// input on the fuzzer's own thread.
#pragma once

#include "fuzz/CheckingVisitor.h"
#include "fuzz/FuzzInputFile.h"
#include "zip/ZipReader.h"

class ScanTarget {
public:
    // For the named target; aborts when the file cannot be set up.
    explicit ScanTarget(const char* targetName);

    FuzzInputFile& input() { return inputFile; }
    // Opens the input file and, when it opens, walks it.
    void scan();

private:
    FuzzInputFile inputFile;
    KAV::ZipReader reader;
    CheckingVisitor visitor;
};
