// The temporary file a fuzz target writes each input into, for the code under test to open by
// its wide path as it opens an archive. It lies in memory-backed storage where the system has it,
// so that rewriting it costs no disk work and a hole in it no storage, and goes when the run ends.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FuzzInputFile {
public:
    // Creates the file for the named target, with the extension given; aborts when it cannot,
    // since the target cannot run.
    explicit FuzzInputFile(const char* targetName, const char* extension = ".zip");
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
    ~FuzzInputFile();

    int descriptor() const { return file; }
    const wchar_t* widePath() const { return wide.get(); }
    // Each aborts when the system refuses it: an input that is not in place would fuzz nothing.
    void resize(std::size_t length);
    void writeAt(const std::uint8_t* bytes, std::size_t size, off_t offset);

private:
    std::string path;
    std::unique_ptr<wchar_t[]> wide;
    int file = -1;
};
