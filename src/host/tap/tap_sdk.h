#pragma once

// The vendor's BPaaS tap SDK as the bridge sees it: a library with two exports of one shape,
// loaded at run time from an absolute path and never unloaded. Free of Qt.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" {
// The completion callback: request id, result code, two values the bridge does not read, and
// the result text (NUL-terminated, or null). Called on any thread, also inside an entry point.
using TapSdkCallback = void (*)(std::int32_t request_id, std::int32_t code, std::intptr_t, std::intptr_t,
                                const char* text);
// `abcp_init` and `abcp_start_service`: request id, application id, service text, request JSON
// (NUL-terminated bytes, passed on unchanged), a pointer-sized value (always 0) and the
// completion callback. Their return value is not used.
using TapSdkEntry = void (*)(std::int32_t request_id, const char* app_id, const char* service,
                             const char* request_json, std::intptr_t reserved, TapSdkCallback callback);
}

inline constexpr const char* kTapSdkInitExport = "abcp_init";
inline constexpr const char* kTapSdkStartServiceExport = "abcp_start_service";

// A loaded SDK library with both entry points.
struct TapSdkLibrary {
    void* module = nullptr;
    TapSdkEntry init = nullptr;
    TapSdkEntry start_service = nullptr;
};

// Loads the SDK library at `utf8_path` and looks up both exports. Nothing when the path is not
// an absolute path of this platform, the library cannot be loaded, or an export is missing (the
// library is then unloaded again). Windows: an absolute drive path ("C:\..." or "C:/..."); the
// library's dependencies are looked for in its own folder, in "C:\opt\sysOSLibs\x64" and in the
// system's default folders, never in the current or the program's folder. POSIX: "/" and a name.
std::optional<TapSdkLibrary> OpenTapSdkLibrary(const std::string& utf8_path);

// The Windows path rule: at least three units, the second ":" and the third "\" or "/" (the
// drive letter itself is not tested).
bool IsWindowsDrivePath(std::u16string_view path);
// The POSIX path rule: "/" followed by something other than a second "/".
bool IsPosixAbsolutePath(std::string_view path);
