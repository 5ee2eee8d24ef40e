// The viewer tests' main: the library, OLE for the drop target, and one Application for the run.
#include "tests/window/WindowTestSupport.h"

#include <ole2.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    KAV::initializeLibrary(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    OleInitialize(nullptr);
    int result = 0;
    {
        KAV::Application application(L"VedUzoDizuVurere", 0, nullptr);
        KAV::Test::testApplication() = &application;
        result = RUN_ALL_TESTS();
    }
    OleUninitialize();
    return result;
}
