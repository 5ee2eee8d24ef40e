// The standard streams as zipscan writes them: the output gathered into pieces keeps its bytes and
// its order against the error stream, which is written at once.
#include "foundation/StandardOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#else
#include <unistd.h>
#endif

namespace {

// Both standard streams into one file while the object lives.
class BothStreamsInFile {
public:
    explicit BothStreamsInFile(const char* path) : path(path) {
        KAV::StandardOutput::flush();
        std::FILE* file = std::fopen(path, "wb");
        savedOutput = dup(fileno(stdout));
        savedError = dup(fileno(stderr));
        dup2(fileno(file), fileno(stdout));
        dup2(fileno(file), fileno(stderr));
        std::fclose(file);
    }
    BothStreamsInFile(const BothStreamsInFile&) = delete;
    BothStreamsInFile& operator=(const BothStreamsInFile&) = delete;
    ~BothStreamsInFile() {
        restore();
        std::remove(path.c_str());
    }

    std::string text() {
        restore();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void restore() {
        if (savedOutput < 0) {
            return;
        }
        KAV::StandardOutput::flush();
        std::fflush(stderr);
        dup2(savedOutput, fileno(stdout));
        dup2(savedError, fileno(stderr));
        close(savedOutput);
        close(savedError);
        savedOutput = -1;
    }

    std::string path;
    int savedOutput = -1;
    int savedError = -1;
};

TEST(StandardOutput, GatheredLinesKeepTheirBytesAndComeBeforeAnErrorWrittenAfterThem) {
    BothStreamsInFile streams("kav-standard-output-test.txt");
    KAV::StandardOutput::write(L"caf\u00e9/\u00fc.txt 2024/01/02 3:4 5(Bytes)\n");
    KAV::StandardOutput::write("Completed\n");
    KAV::StandardOutput::writeError(L"zipscan: a.zip: incomplete archive\n");
    KAV::StandardOutput::write(L"after\n");
    EXPECT_EQ(streams.text(), "caf\xc3\xa9/\xc3\xbc.txt 2024/01/02 3:4 5(Bytes)\nCompleted\n"
                              "zipscan: a.zip: incomplete archive\nafter\n");
}

TEST(StandardOutput, APieceLargerThanTheGatheringIsWrittenWhole) {
    BothStreamsInFile streams("kav-standard-output-large.txt");
    std::wstring line(999, L'x');
    line += L'\n';
    std::string expected;
    for (int count = 0; count < 300; ++count) {
        KAV::StandardOutput::write(line.c_str());
        expected += std::string(999, 'x') + "\n";
    }
    const std::string written = streams.text();
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

} // namespace
