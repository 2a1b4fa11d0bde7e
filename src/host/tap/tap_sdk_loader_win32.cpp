// Loading the tap SDK on Windows: an absolute drive path only, with the SDK's own folder, the
// vendor's shared folder "C:\opt\sysOSLibs\x64" and the system's default folders searched for
// its dependencies (never the current folder or the program's folder).

#include "host/tap/tap_sdk.h"

#include <windows.h>

#include <climits>
#include <string>

namespace {

constexpr const wchar_t* kVendorLibraryFolder = L"C:\\opt\\sysOSLibs\\x64";
// LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_USER_DIRS | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
constexpr DWORD kSdkLoadFlags = 0x1500;
static_assert(kSdkLoadFlags == (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_USER_DIRS |
                                LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));

TapSdkEntry asEntry(FARPROC address) {
    return reinterpret_cast<TapSdkEntry>(reinterpret_cast<void (*)()>(address));
}

} // namespace

std::optional<TapSdkLibrary> OpenTapSdkLibrary(const std::string& utf8_path) {
    // A NUL inside the text would load another path than the one tested below.
    if (utf8_path.empty() || utf8_path.size() > INT_MAX || utf8_path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const int byte_count = static_cast<int>(utf8_path.size());
    const int unit_count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_path.data(), byte_count, nullptr, 0);
    if (unit_count <= 0) {
        return std::nullopt;
    }
    std::wstring path(static_cast<std::size_t>(unit_count), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_path.data(), byte_count, path.data(), unit_count) != unit_count) {
        return std::nullopt;
    }
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");
    if (!IsWindowsDrivePath(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()))) {
        return std::nullopt;
    }

    const DLL_DIRECTORY_COOKIE added = AddDllDirectory(kVendorLibraryFolder);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, kSdkLoadFlags);
    if (added != nullptr) {
        RemoveDllDirectory(added);
    }
    if (module == nullptr) {
        return std::nullopt;
    }
    const FARPROC init = GetProcAddress(module, kTapSdkInitExport);
    const FARPROC start_service = GetProcAddress(module, kTapSdkStartServiceExport);
    if (init == nullptr || start_service == nullptr) {
        FreeLibrary(module);
        return std::nullopt;
    }
    return TapSdkLibrary{module, asEntry(init), asEntry(start_service)};
}
