#pragma once

// The host program after its platform start-up (console, COM, arguments): builds the engine
// project, opens the top-level window and runs the event loop until the window is closed.
// Returns the process's exit code: 0 after a normal close, 1 when the window or the engine
// could not be created. Free of Qt, so that the Windows entry point can include it.

#include <string>
#include <vector>

int RunHostProgram(std::vector<std::string> launch_arguments);
