#pragma once

// The desktop rail and the module search. Neither holds business state: they show the module
// table, mark the current module and report the user's choice (also of the current module).

#include "presentation/shared/module_key.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NavEntryButton;
namespace detail {
class WholeRowScroll;
} // namespace detail
class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace StoreNavigationText {
inline const QString kRailTitle = QStringLiteral("棠栖工作台");
inline const QString kSearch = QStringLiteral("查找功能");
inline const QString kCollapse = QStringLiteral("收起菜单");
inline const QString kExpand = QStringLiteral("展开菜单");
inline const QString kSearchTitle = QStringLiteral("查找门店功能");
inline const QString kSearchHint = QStringLiteral("搜索功能名称");
inline const QString kNoMatchTitle = QStringLiteral("没有匹配的功能");
inline const QString kNoMatchText = QStringLiteral("试试收银、会员、药房或订单。");
inline const QString kNoMatchScene = QStringLiteral("system");
} // namespace StoreNavigationText

// The dark column down the left edge of the desktop shell: 64 wide collapsed (logo, a search
// icon, one icon per module), 192 wide expanded (logo and title, a search button, the groups with
// their labels and rows). The rail starts collapsed; only its toggle, last in the column, flips
// it. The module list scrolls by whole rows when the window is too low, and then keeps the
// current module in view whenever it changes and whenever the list is made lower. The warehouse
// entry is there only with `showWarehouse`.
//
// Object names: "store-navigation-width" (the sized frame), "desktop-module-search",
// "desktop-nav-" + module name, "store-navigation-toggle".
class DesktopStoreNavigation : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedWidth = 64;
    static constexpr int kExpandedWidth = 192;

    DesktopStoreNavigation(ModuleKey selected, std::function<void(ModuleKey)> onSelected, std::function<void()> onSearch,
                           bool showWarehouse, QWidget* parent = nullptr);

    ModuleKey selected() const { return selected_; }
    void setSelected(ModuleKey selected);
    bool showsWarehouse() const { return showWarehouse_; }
    void setShowWarehouse(bool showWarehouse);
    bool isExpanded() const { return expanded_; }

    // The width of the sized frame: 64 or 192.
    int railWidth() const;
    // The entry of a module, or null when it is not offered.
    NavEntryButton* entry(ModuleKey module) const;
    QAbstractButton* toggleButton() const;
    QAbstractButton* searchButton() const;
    // The group labels shown (none while collapsed).
    QStringList groupLabels() const;

private:
    void toggle();
    void rebuild();
    // Scrolls the module list, by whole rows, so that the current module's entry is wholly in view.
    void keepSelectedInView();

    ModuleKey selected_;
    std::function<void(ModuleKey)> onSelected_;
    std::function<void()> onSearch_;
    bool showWarehouse_;
    bool expanded_ = false;

    QWidget* frame_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr; // rebuilt on toggle and on a change of the warehouse flag
    QPointer<QWidget> scroll_; // the module list of content_ (a QScrollArea)
    QPointer<detail::WholeRowScroll> wholeRows_; // its whole-row scrolling
    QList<QPointer<NavEntryButton>> entries_;
};

// The candidates of the module search: the first group's modules, then the second's, without
// warehouse unless `showWarehouse`.
QList<ModuleKey> storeModuleSearchCandidates(bool showWarehouse);
// The candidates whose title contains the trimmed query (exact characters); all of them for an
// empty query.
QList<ModuleKey> storeModuleSearchMatches(const QString& query, bool showWarehouse);

// Opens the sheet "查找门店功能" over `context`'s window with the module search: the search field
// ("module-search-input", focused when the sheet opens) and one row per match ("module-search-" +
// module name), or the no-match state; a row, or Enter with at least one match, chooses. Completes
// when the sheet closes. A chosen module is reported to `onSelected` after the sheet has closed.
QCoro::Task<void> showStoreModuleSearch(QWidget* context, bool showWarehouse, ModuleKey selected,
                                        std::function<void(ModuleKey)> onSelected);
