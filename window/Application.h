// Library start-up, the process-wide globals of the window framework, window-class registration
// and the message loop.
#pragma once

#include "foundation/Args.h"
#include "foundation/HashTable.h"
#include "foundation/Object.h"
#include "foundation/Platform.h"

namespace KAV {

// What the message loop asks of the program's frame: to offer each queued message to the frame's
// accelerator table. The frame class implements it and makes itself mainView; keeping the loop
// on this one operation spares the start-up code a dependency on the frame.
class AcceleratorTranslator {
public:
    // Non-zero when the message was translated and must not be dispatched.
    virtual int translateAccelerator(MSG* message) = 0;

protected:
    ~AcceleratorTranslator() = default;
};

extern HINSTANCE instanceHandle;
// Non-null refuses the registration of new window classes.
extern HINSTANCE previousInstanceHandle;
extern const wchar_t* commandLineText;
// How the program shows its main window.
extern int showCommand;
constexpr UINT defaultClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
extern const wchar_t* applicationName;
extern int argumentCount;
extern wchar_t** argumentVector;
// Native window handle -> View, never owning the views; created and deleted by the Application.
extern HashTable* viewRegistry;
constexpr int viewRegistryBuckets = 113;
// The frame whose accelerators the message loop offers every message to; null for none.
extern AcceleratorTranslator* mainView;
extern HMODULE richEditModule;

// Runs once, before anything else of the library: records the process's start-up values and
// prepares the common controls, the rich-edit library, Windows Sockets and the MCI window class.
void initializeLibrary(HINSTANCE instance, HINSTANCE previousInstance, const wchar_t* commandLine,
                       int show);

// Registers the class named by "className" with the library's window procedure and the defaults,
// each field overridden by its key when present. 1 when the class already exists (it is used
// unchanged), 0 when registration is refused or fails, else the new class atom.
WORD registerWindowClass(const Args& args);

class Application : public Object {
public:
    Application(const wchar_t* name, int argumentCount, wchar_t** argumentVector);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application() override;

    // The message loop; answers the exit code of the quit message.
    int run();
    // Lets the dialog manager handle keys for children of popups and control parents; true when
    // the message is consumed. Enter may turn the message into WM_COMMAND 13 in place.
    bool filterDialogMessage(MSG& message);
};

} // namespace KAV
