#pragma once

#include "presentation/shell/views/nav_entry_button.h"

#include <QString>

#include <functional>
#include <optional>

class ElidedLabel;
class IconButton;
class QLabel;
class StatusPill;

// What the store shell's top bar shows.
struct StoreTopBarState {
    bool desktop = true;          // the store tile and the role; else the menu button
    QString storeName;
    QString subtitle;             // the store's kind on the desktop, the module's title otherwise
    std::optional<QString> date;  // none: no date
    QString role;
    bool keyboardHelp = true;
    bool canRefresh = true;
    bool canSwitchStore = true;
};

// The store shell's top bar ("shell-top-bar"), at least 64 high and taller with large text: the
// menu button ("shell-menu", compact layout) or the store tile ("shell-store-tile", desktop), the
// store's name ("shell-store-name") over the subtitle ("shell-subtitle"), the date ("shell-date"),
// the role pill ("shell-role", desktop), and the buttons of the module search ("shell-search"),
// the keyboard help ("shell-keyboard-help"), the refresh ("shell-refresh") and, when the shell
// offers it, the store switch ("shell-switch-store").
class StoreTopBar : public HairlineBar {
public:
    struct Actions {
        std::function<void()> openMenu;
        std::function<void()> searchModules;
        std::function<void()> keyboardHelp;
        std::function<void()> refresh;
        std::function<void()> switchStore; // none: no switch button
    };

    explicit StoreTopBar(Actions actions, QWidget* parent = nullptr);

    void setState(const StoreTopBarState& state);

private:
    IconButton* menuButton_ = nullptr;
    QWidget* storeTile_ = nullptr;
    ElidedLabel* storeName_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* date_ = nullptr;
    StatusPill* rolePill_ = nullptr;
    IconButton* searchButton_ = nullptr;
    IconButton* helpButton_ = nullptr;
    IconButton* refreshButton_ = nullptr;
    IconButton* switchButton_ = nullptr;
};
