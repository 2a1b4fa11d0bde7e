#include "host/platform/platform.h"
#include "host/platform/text_conversion.h"

// POSIX: the process already writes to the terminal or session that started it, there is no
// COM, and the desktop draws no title bar of ours (the window is frameless).

void AttachHostConsole() {}

void AttachOutputConsole() {}

void EnterComApartment() {}

void LeaveComApartment() {}

std::vector<std::string> CollectLaunchArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    if (argv == nullptr) {
        return arguments;
    }
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        std::string text = argument != nullptr ? std::string(argument) : std::string();
        arguments.push_back(IsValidUtf8(text) ? std::move(text) : std::string());
    }
    return arguments;
}

void ApplyProgramIcon(void*) {}

void ApplyThemeFromRegistry(void*) {}

NativeWindowMessage ClassifyNativeMessage(const char*, const void*) { return NativeWindowMessage::other; }
