// The program's entry point on Linux and other POSIX systems.

#include "host/host_main.h"
#include "host/platform/platform.h"

int main(int argc, char** argv) {
    AttachHostConsole();
    EnterComApartment();
    return RunHostProgram(CollectLaunchArguments(argc, argv));
}
