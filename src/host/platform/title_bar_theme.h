#pragma once

// Which title-bar mode the user's colour setting asks for. Free of Qt and of the Windows API, so
// that the rule is tested here with an injected registry reader.

#include <cstdint>
#include <functional>
#include <optional>

// Reads the DWORD "AppsUseLightTheme" of the user's personalisation key; empty when the value
// is missing or not a DWORD.
using ThemeValueReader = std::function<std::optional<std::uint32_t>()>;
// Sets the window's immersive dark mode on (true) or off (false).
using DarkModeWriter = std::function<void(bool dark)>;

// Reads the value; when there is none, leaves the title bar alone; otherwise turns dark mode on
// for 0 and explicitly off for any other value.
void ApplyTitleBarTheme(const ThemeValueReader& read_value, const DarkModeWriter& set_dark_mode);
