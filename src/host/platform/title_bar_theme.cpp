/*
 * Turns one reading of the theme value into at most one dark-mode write, keeping no state.
 */
#include "host/platform/title_bar_theme.h"

void ApplyTitleBarTheme(const ThemeValueReader& read_value, const DarkModeWriter& set_dark_mode) {
    const std::optional<std::uint32_t> apps_use_light_theme = read_value();
    if (!apps_use_light_theme.has_value()) {
        return;
    }
    set_dark_mode(*apps_use_light_theme == 0);
}
