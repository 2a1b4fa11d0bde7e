// The program's entry point on Windows: a GUI-subsystem program started by wWinMain. Plain
// Windows API, no Qt.
#if defined(_WIN32)

#include "host/host_main.h"
#include "host/platform/platform.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The parameters are not read: the command line comes from GetCommandLineW, the module from
    // GetModuleHandleW, and the host never shows its window itself.
    AttachHostConsole();
    EnterComApartment();
    return RunHostProgram(CollectLaunchArguments());
}

#endif // _WIN32
