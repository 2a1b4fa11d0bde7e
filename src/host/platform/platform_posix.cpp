#include "host/platform/platform.h"
#include "host/platform/text_conversion.h"

#include <dlfcn.h>

#include <system_error>
#include <thread>

// POSIX: the process already writes to the terminal or session that started it, there is no
// COM, and the desktop draws no title bar of ours (the window is frameless).

void AttachHostConsole() {}

void AttachOutputConsole() {}

void EnterComApartment() {}

void LeaveComApartment() {}

namespace {
std::thread& fontPreparation() {
    static std::thread thread;
    return thread;
}
} // namespace

void StartPreparingFonts() {
    // Fontconfig is in the process already (the toolkit links it); where it is not, the toolkit
    // does without and there is nothing to prepare. FcInit is safe on any thread and does its
    // work once: the toolkit's own call later finds it done.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init == nullptr || fontPreparation().joinable()) {
        return;
    }
    try {
        fontPreparation() = std::thread([init] { init(); });
    } catch (const std::system_error&) {
        // No thread: the toolkit sets fontconfig up itself, as it always could.
    }
}

void FinishPreparingFonts() {
    if (fontPreparation().joinable()) {
        fontPreparation().join();
    }
}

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
