#pragma once

// The two looks of a tab bar in the brand: rounded chips for a page's top-level tabs, and a
// brand-coloured underline for tabs inside such a page, so nested tab rows never look alike.
// Both scroll when the tabs do not fit and never elide a title, and both show the kit's focus
// ring round the current tab while the bar has the keyboard's focus.

class QTabBar;

namespace KitTabs {

void chips(QTabBar* bar);
void underlined(QTabBar* bar);

} // namespace KitTabs
