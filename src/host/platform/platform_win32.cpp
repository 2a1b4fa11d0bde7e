// The Windows half of the host's platform layer. Plain Windows API, no Qt: it is compile-checked
// with MinGW where no Windows build is made.
#if defined(_WIN32)

#include "host/platform/platform.h"
#include "host/platform/text_conversion.h"
#include "host/platform/title_bar_theme.h"
#include "host/resources/resource.h"
#include "vellum/output_streams.h"

#include <windows.h>

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <io.h>
#include <iostream>

namespace {

constexpr DWORD kImmersiveDarkModeAttribute = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr UINT kColorizationChangedMessage = 0x0320; // WM_DWMCOLORIZATIONCOLORCHANGED
constexpr UINT kFontChangeMessage = 0x001D;          // WM_FONTCHANGE

// The type flag makes a value that is not a DWORD fail like a missing one. Both come back as an
// empty optional, which keeps "no setting" apart from a stored 0.
std::optional<std::uint32_t> ReadAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

void AttachHostConsole() {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) {
        AttachOutputConsole();
    }
}

void AttachOutputConsole() {
    // AllocConsole fails when the process already has a console; the streams are then left as they
    // are.
    if (!::AllocConsole()) {
        return;
    }
    FILE* unused = nullptr;
    // CONOUT$ names the console's own screen buffer, so the stream reaches the new console
    // whatever standard handle the process started with.
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    // The C++ streams and the engine's output follow the C streams, so both calls come after the
    // two reopenings.
    std::ios::sync_with_stdio();
    VellumResyncOutputStreams();
}

// COM apartments belong to a thread: this and LeaveComApartment must be called on the same one.
void EnterComApartment() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void LeaveComApartment() { ::CoUninitialize(); }

std::vector<std::string> CollectLaunchArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    // The result is a single block holding both the pointers and the texts. Each argument is
    // therefore copied out as UTF-8 before the one LocalFree, and the block must not be used after
    // it.
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (argv == nullptr) {
        return arguments;
    }
    // Index 0 is the program name: for "pos.exe --a --b" the count is 3 and two arguments are
    // returned.
    for (int index = 1; index < count; ++index) {
        arguments.push_back(WideToUtf8(argv[index]));
    }
    ::LocalFree(argv);
    return arguments;
}

void ApplyProgramIcon(void* native_window) {
    HWND window = static_cast<HWND>(native_window);
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    // A null module name means the running executable, whose resources hold the icon. Each size is
    // loaded separately, so Windows can pick the best matching image instead of stretching one; a
    // size that fails to load leaves that icon of the window unchanged.
    const auto load = [module](int size) {
        return static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    };
    if (HICON big = load(::GetSystemMetrics(SM_CXICON)); big != nullptr) {
        ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    }
    if (HICON small = load(::GetSystemMetrics(SM_CXSMICON)); small != nullptr) {
        ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
}

void ApplyThemeFromRegistry(void* native_window) {
    HWND window = static_cast<HWND>(native_window);
    ApplyTitleBarTheme(ReadAppsUseLightTheme, [window](bool dark) {
        // The attribute is read as a four-byte BOOL, so the one-byte C++ bool is converted first
        // and the size is taken from the converted value.
        const BOOL enable = dark ? TRUE : FALSE;
        ::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enable, sizeof(enable));
    });
}

NativeWindowMessage ClassifyNativeMessage(const char* event_type, const void* message) {
    // The type name is compared before the cast because `message` points to a MSG only under this
    // name; with any other event type, reading it as one would be undefined.
    if (event_type == nullptr || message == nullptr || std::strcmp(event_type, "windows_generic_MSG") != 0) {
        return NativeWindowMessage::other;
    }
    switch (static_cast<const MSG*>(message)->message) {
    case kColorizationChangedMessage:
        return NativeWindowMessage::colorizationChanged;
    case kFontChangeMessage:
        return NativeWindowMessage::fontChanged;
    default:
        return NativeWindowMessage::other;
    }
}

#endif // _WIN32
