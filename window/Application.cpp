/*
 * Sets up the process for the window framework and runs its message loop. Start-up fills the
 * globals and loads the system libraries; it must come before an Application is constructed,
 * because it sets viewRegistry back to null and would lose the table. Class registration relies on
 * the two instance handles stored there. The loop offers a message first to the dialog manager,
 * then to mainView's accelerators, and dispatches only what neither takes. The Application's
 * destructor releases the registry, the rich-edit library and Windows Sockets.
 */
#include "window/Application.h"

#include "window/WindowProcedure.h"

#include <commctrl.h>
#include <type_traits>
#include <vfw.h>

namespace KAV {

HINSTANCE instanceHandle = nullptr;
HINSTANCE previousInstanceHandle = nullptr;
const wchar_t* commandLineText = nullptr;
int showCommand = SW_SHOWNORMAL;
const wchar_t* applicationName = nullptr;
int argumentCount = 0;
wchar_t** argumentVector = nullptr;
HashTable* viewRegistry = nullptr;
AcceleratorTranslator* mainView = nullptr;
HMODULE richEditModule = nullptr;

namespace {

constexpr DWORD allControlClasses = 0xFFFF;
constexpr WORD socketsVersion = 0x0202;
// Cannot be mistaken for a new class atom, since those start at 0xC000.
constexpr WORD classExists = 1;
constexpr WPARAM enterCommandId = 0x000D;
const wchar_t richEditLibrary[] = L"RICHED32.DLL";

// Only the system folder's copy: a planted RICHED32.DLL beside the program or in the current
// folder must never run. Systems without the search flags get the same copy by its full path.
HMODULE loadRichEditLibrary() {
    HMODULE module = LoadLibraryExW(richEditLibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // ERROR_INVALID_PARAMETER is how a system without the search flag answers; after any other
    // failure the null result stands and the full path is not tried.
    if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) {
        return module;
    }
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    const UINT nameLength = sizeof richEditLibrary / sizeof richEditLibrary[0];
    // nameLength counts the terminating null, so the sum is the whole buffer needed: a
    // 19-character folder takes 19 + 1 + 13 = 33. When the folder does not fit,
    // GetSystemDirectoryW answers the size it needs, which this test also refuses.
    if (length == 0 || length + 1 + nameLength > MAX_PATH) {
        return nullptr;
    }
    path[length] = L'\\';
    lstrcpyW(path + length + 1, richEditLibrary);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void startSockets() {
    WSADATA data;
    if (WSAStartup(socketsVersion, &data) != 0) {
        MessageBoxW(nullptr, L"Could not load Windows Sockets DLL.", L"KAV9", MB_ICONERROR);
    }
}

// Replaces a class field with the value of `key` when the key is present, even when it is 0.
template <class Field> void overrideField(const Args& args, ArgKey key, Field& field) {
    ArgValue value;
    if (!args.get(key, value)) {
        return;
    }
    if constexpr (std::is_pointer_v<Field>) {
        field = reinterpret_cast<Field>(value);
    } else {
        field = static_cast<Field>(value);
    }
}

} // namespace

void initializeLibrary(HINSTANCE instance, HINSTANCE previousInstance, const wchar_t* commandLine,
                       int show) {
    instanceHandle = instance;
    previousInstanceHandle = previousInstance;
    commandLineText = commandLine;
    showCommand = show;
    applicationName = nullptr;
    viewRegistry = nullptr;
    mainView = nullptr;
    InitCommonControls();
    richEditModule = loadRichEditLibrary();
    INITCOMMONCONTROLSEX controls = {sizeof controls, allControlClasses};
    InitCommonControlsEx(&controls);
    startSockets();
    MCIWndRegisterClass();
}

WORD registerWindowClass(const Args& args) {
    const wchar_t* className = reinterpret_cast<const wchar_t*>(args.get(Key::className));
    WNDCLASSW windowClass = {};
    if (className == nullptr) {
        return 0;
    }
    if (GetClassInfoW(instanceHandle, className, &windowClass)) {
        return classExists;
    }
    if (previousInstanceHandle != nullptr) {
        return 0;
    }
    windowClass.style = defaultClassStyle;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instanceHandle;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour passed as a brush is its index plus 1, so that index 0 differs from no
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className;
    // The overrides come after the defaults, so a key that is absent keeps the default, while a
    // background of 0 takes the brush away.
    overrideField(args, Key::classStyle, windowClass.style);
    overrideField(args, Key::clsExtra, windowClass.cbClsExtra);
    overrideField(args, Key::wndExtra, windowClass.cbWndExtra);
    overrideField(args, Key::wndProc, windowClass.lpfnWndProc);
    overrideField(args, Key::background, windowClass.hbrBackground);
    overrideField(args, Key::icon, windowClass.hIcon);
    overrideField(args, Key::cursor, windowClass.hCursor);
    return RegisterClassW(&windowClass);
}

Application::Application(const wchar_t* name, int count, wchar_t** vector) {
    applicationName = name;
    argumentCount = count;
    argumentVector = vector;
    viewRegistry = new HashTable(viewRegistryBuckets);
    mainView = nullptr;
}

Application::~Application() {
    delete viewRegistry;
    viewRegistry = nullptr;
    if (richEditModule != nullptr) {
        FreeLibrary(richEditModule);
        richEditModule = nullptr;
    }
    WSACleanup();
}

int Application::run() {
    MSG message = {};
    // GetMessageW answers 0 for WM_QUIT and -1 for an error; comparing with 0 ends the loop on
    // both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (filterDialogMessage(message)) {
            continue;
        }
        // Before TranslateMessage, so that a shortcut key produces no character message.
        if (mainView != nullptr && mainView->translateAccelerator(&message) != 0) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

bool Application::filterDialogMessage(MSG& message) {
    // GetParent answers the owner for an owned popup and null for a message without a window,
    // which then goes on to the accelerators.
    HWND parent = GetParent(message.hwnd);
    if (parent == nullptr) {
        return false;
    }
    const LONG style = GetWindowLongW(parent, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(parent, GWL_EXSTYLE);
    const bool popup = (style & WS_POPUP) != 0;
    const bool controlParent = (exStyle & WS_EX_CONTROLPARENT) != 0;
    if (!popup && !controlParent) {
        return false;
    }
    if (IsDialogMessageW(parent, &message) != TRUE) {
        return false;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        // The dialog manager keeps Enter from the focused child; hand it on as the key and, for
        // popups, as command 13 to the child itself.
        if (controlParent) {
            // Sent first, while the message is still the key: the popup step rewrites it in place,
            // and a parent with both styles causes both deliveries.
            DispatchMessageW(&message);
        }
        if (popup) {
            message.message = WM_COMMAND;
            message.wParam = enterCommandId;
            message.lParam = reinterpret_cast<LPARAM>(message.hwnd);
            DispatchMessageW(&message);
        }
    }
    return true;
}

} // namespace KAV
