// Feeds arbitrary bytes to the scanner's load and walk, through a temporary file, and waits for
// the scan thread to finish each one.
#include "foundation/Platform.h"
#include "foundation/StringConverter.h"
#include "zip/ZipFileParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Reads every text the hooks receive, so a bad terminator or pointer shows under the sanitizers.
class CheckingParser : public KAV::ZipFileParser {
public:
    void onEntry(const wchar_t* name, bool, const wchar_t* dateText, std::uint64_t,
                 std::uint64_t) override {
        sink += std::wcslen(name) + std::wcslen(dateText) + static_cast<std::size_t>(entryCount);
    }
    void onFolder(const wchar_t* name, const wchar_t* dateText) override {
        sink += std::wcslen(name) + std::wcslen(dateText);
    }
    std::size_t sink = 0;
};

std::string temporaryPath;
std::unique_ptr<wchar_t[]> widePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The scan writes "Completed" to the standard output; keep the fuzzer's output readable.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    const char* folder = std::getenv("TMPDIR");
    temporaryPath = std::string(folder != nullptr ? folder : "/tmp") + "/zip_fuzzer." +
                    std::to_string(getpid()) + ".zip";
    widePath.reset(KAV::StringConverter().toWide(temporaryPath.c_str(), -1, CP_UTF8));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::FILE* file = std::fopen(temporaryPath.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
    auto* parser = new CheckingParser;
    try {
        parser->load(widePath.get());
    } catch (int) {
        delete parser;
        return 0;
    }
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, parser->getThreadId());
    parser->start();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return 0;
}
