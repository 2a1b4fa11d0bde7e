#pragma once

// The host's platform services: console, COM apartment, launch arguments, the program icon and
// the title bar's theme. The Windows implementation (platform_win32.cpp) calls the Windows API
// and is free of Qt; the POSIX one (platform_posix.cpp) does what applies there. Window handles
// are passed as void* (an HWND on Windows).

#include <string>
#include <vector>

// Start-up step 1. Windows: attach to the parent process's console; only when there is none and
// a debugger is present, open a console of our own (AttachOutputConsole). POSIX: nothing, the
// process writes to whatever started it.
void AttachHostConsole();
// Opens a console and sends standard output and standard error to it (Windows).
void AttachOutputConsole();

// Start-up step 2 and the last step before exit: the window thread's single-threaded COM
// apartment (Windows); nothing on POSIX.
void EnterComApartment();
void LeaveComApartment();

// Every command-line argument after the program name, as UTF-8 in command-line order; an
// argument that is not valid text is "" in its place.
#if defined(_WIN32)
std::vector<std::string> CollectLaunchArguments();
#else
std::vector<std::string> CollectLaunchArguments(int argc, const char* const* argv);
#endif

// Gives the window the program's icon (the icon resource on Windows; nothing on POSIX, where
// the application sets the window icon itself).
void ApplyProgramIcon(void* native_window);

// Sets the title bar's dark mode from the user's "AppsUseLightTheme" setting (Windows).
void ApplyThemeFromRegistry(void* native_window);

// What a native window message means to the host window.
enum class NativeWindowMessage { other, colorizationChanged, fontChanged };
// `event_type` and `message` as Qt hands them to QWidget::nativeEvent.
NativeWindowMessage ClassifyNativeMessage(const char* event_type, const void* message);
