// The window tests' main: the library started once, with one Application for the whole run.
#include "tests/window/WindowTestSupport.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    KAV::initializeLibrary(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWNORMAL);
    KAV::Application application(L"KavWindowTests", 0, nullptr);
    KAV::Test::testApplication() = &application;
    return RUN_ALL_TESTS();
}
