// The program entry: library start-up, the argument vector, OLE, the application and its main
// window, the message loop, and the teardown in reverse order.
#include "app/NestedArchive.h"
#include "app/RunFolder.h"
#include "app/ShellVerb.h"
#include "app/VedUzoDizuVurere.h"
#include "foundation/String.h"
#include "services/CommandLine.h"
#include "window/Application.h"

#include <ole2.h>

#include <cstdlib>

namespace {

constexpr int maximumArguments = 100;

KAV::CommandLine* processCommandLine = nullptr;
wchar_t moduleFileName[MAX_PATH];
wchar_t* argv[maximumArguments + 1];
int argc = 0;

void destroyCommandLine() {
    delete processCommandLine;
    processCommandLine = nullptr;
}

} // namespace

// The viewer, or for one of the shell's verbs the extraction alone; answers the verb's exit
// status, or the viewer's own 1.
int Main(int argumentCount, wchar_t** argumentVector) {
    constexpr int viewerExitCode = 1;
    int exitCode = viewerExitCode;
    OleInitialize(nullptr);
    // Entries opened by a run that ended badly are still in its temporary folder.
    KAV::RunFolder::removeStale();
    KAV::String programName("VedUzoDizuVurere");
    const KAV::ShellVerb verb = KAV::ShellVerb::parse(argumentCount, argumentVector);
    // An archive inside another one's, in the run folder the viewer that extracted it hands over.
    const KAV::NestedArchive nested = KAV::NestedArchive::parse(argumentCount, argumentVector);
    KAV::RunFolder handed;
    if (!nested.file.empty()) {
        handed.adopt(nested.file, nested.lock);
    }
    try {
        KAV::Application application(programName.getText(), argumentCount, argumentVector);
        KAV::Args args;
        KAV::VedUzoDizuVurere mainWindow(&application, programName.getText(), args);
        if (verb.kind != KAV::ShellVerb::Kind::none) {
            // Only the progress window and the worker's questions show.
            exitCode = mainWindow.extractForShell(verb.archive, verb.target());
            if (exitCode < 0) {
                exitCode = application.run();
            }
        } else {
            ShowWindow(mainWindow.getHwnd(), mainWindow.startShowCommand(KAV::showCommand));
            // An archive named on the command line opens as File > Open would open it.
            if (!nested.file.empty()) {
                mainWindow.openFile(nested.file.c_str(), nested.shownName().c_str());
            } else if (argumentCount > 1) {
                mainWindow.openFile(argumentVector[1]);
            }
            application.run();
        }
    } catch (...) {
    }
    OleUninitialize();
    return exitCode;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previousInstance, PWSTR commandLineText,
                    int show) {
    KAV::initializeLibrary(instance, previousInstance, commandLineText, show);
    static bool commandLineBuilt = false;
    if (!commandLineBuilt) {
        commandLineBuilt = true;
        processCommandLine = new KAV::CommandLine(commandLineText);
        std::atexit(destroyCommandLine);
    }
    GetModuleFileNameW(instance, moduleFileName, MAX_PATH);
    argv[argc++] = moduleFileName;
    argc += processCommandLine->split(argv + argc, maximumArguments);
    return Main(argc, argv);
}
