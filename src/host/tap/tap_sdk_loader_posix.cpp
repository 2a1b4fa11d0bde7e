// Loading the tap SDK on Linux and other POSIX systems: dlopen of an absolute path, so that no
// search folder decides which library runs.

#include "host/platform/text_conversion.h"
#include "host/tap/tap_sdk.h"

#include <dlfcn.h>

std::optional<TapSdkLibrary> OpenTapSdkLibrary(const std::string& utf8_path) {
    if (utf8_path.find('\0') != std::string::npos || !IsValidUtf8(utf8_path) || !IsPosixAbsolutePath(utf8_path)) {
        return std::nullopt;
    }
    void* module = dlopen(utf8_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return std::nullopt;
    }
    void* init = dlsym(module, kTapSdkInitExport);
    void* start_service = dlsym(module, kTapSdkStartServiceExport);
    if (init == nullptr || start_service == nullptr) {
        dlclose(module);
        return std::nullopt;
    }
    return TapSdkLibrary{module, reinterpret_cast<TapSdkEntry>(init), reinterpret_cast<TapSdkEntry>(start_service)};
}
