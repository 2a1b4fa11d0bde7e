#include "presentation/shell/views/desktop_store_navigation.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/queued_once.h"
#include "presentation/shell/views/nav_entry_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace StoreNavigationText;

namespace {

// The rail's dark colours.
QColor railBackground() { return QColor(0x0F, 0x17, 0x2A); }
QColor railText() { return QColor(0xCB, 0xD5, 0xE1); }
QColor railMuted() { return QColor(0x64, 0x74, 0x8B); }

NavEntryColors railColors() {
    return NavEntryColors{railText(), railText(), QColor(255, 255, 255, 22), BrandColors::primary(), Qt::white, Qt::white};
}

// The dark sized frame of the rail.
class RailFrame : public QWidget {
public:
    explicit RailFrame(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("store-navigation-width")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), railBackground());
    }
};

NavEntryButton* railEntry(char16_t glyph, const QString& title, bool iconOnly, std::function<void()> onPressed,
                          QWidget* parent, QColor restFill = QColor()) {
    NavEntryButton::Spec spec;
    spec.glyph = glyph;
    spec.title = title;
    spec.iconOnly = iconOnly;
    spec.height = 44;
    spec.colors = railColors();
    spec.colors.restFill = restFill;
    return new NavEntryButton(spec, std::move(onPressed), parent);
}

} // namespace

namespace detail {

// Keeps a scrolled list on whole rows: every scroll ends with a row (an entry or a group label)
// starting at the list's top edge, so the rail never shows half an icon there. The wheel steps a
// row a notch, a scroll bar let go settles on the nearest row, and the list gets room below its
// last row for the position that shows that row whole. A row that takes the focus (Tab) is
// revealed. `headings` are rows that belong with the row after them: revealing that row shows its
// heading too.
class WholeRowScroll : public QObject {
public:
    WholeRowScroll(QScrollArea* scroll, const QList<QWidget*>& rows, const QList<QWidget*>& headings)
        : QObject(scroll), scroll_(scroll) {
        for (QWidget* row : rows) {
            rows_.append(row);
            if (headings.contains(row)) {
                headings_.append(row);
            }
            row->installEventFilter(this); // a row Tab reaches is scrolled into view
        }
        QScrollBar* bar = scroll->verticalScrollBar();
        connect(bar, &QScrollBar::sliderReleased, this, [this] { settle(); });
        connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
            if (!bar->isSliderDown()) {
                settleLater_.request();
            }
        });
        viewport_ = scroll->viewport();
        viewport_->installEventFilter(this);
    }

    // Scrolls the least, by whole rows, to show `row` whole (with its heading); first gives the
    // list its room below.
    void reveal(const QWidget* row) {
        fitEnd();
        if (!row) {
            return;
        }
        const QWidget* heading = nullptr;
        for (qsizetype i = 1; i < rows_.size(); ++i) {
            if (rows_.at(i).data() == row && headings_.contains(rows_.at(i - 1))) {
                heading = rows_.at(i - 1);
            }
        }
        const int top = heading ? heading->y() : row->y();
        const int bottom = row->geometry().bottom() + 1;
        QScrollBar* bar = scroll_->verticalScrollBar();
        const int view = viewport_->height();
        int value = nearest(bar->value());
        if (top < value) {
            value = top;
        } else if (bottom > value + view) {
            value = row->y();
            for (int stop : stops()) {
                if (stop + view >= bottom) {
                    value = qMin(stop, row->y());
                    break;
                }
            }
        }
        bar->setValue(value);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the watched pointer is compared first: the viewport also reports while it is destroyed.
        if (event->type() == QEvent::Wheel && watched == viewport_) {
            QScrollBar* bar = scroll_->verticalScrollBar();
            if (bar->maximum() <= 0) {
                return false;
            }
            wheelRest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
            const int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
            wheelRest_ -= notches * QWheelEvent::DefaultDeltasPerStep;
            const QList<int> stops = reachable();
            const int at = int(stops.indexOf(nearest(bar->value())));
            bar->setValue(stops.at(qBound(0, at - notches, int(stops.size()) - 1)));
            return true;
        }
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            reveal(static_cast<QWidget*>(watched));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Where each row starts, in the list: the scroll values that put a row at the top edge.
    QList<int> stops() const {
        QList<int> stops{0};
        for (const QPointer<QWidget>& row : rows_) {
            if (row && row->y() > stops.last()) {
                stops.append(row->y());
            }
        }
        return stops;
    }
    // The stops the scroll bar reaches.
    QList<int> reachable() const {
        QList<int> stops = this->stops();
        const int maximum = scroll_->verticalScrollBar()->maximum();
        while (stops.size() > 1 && stops.last() > maximum) {
            stops.removeLast();
        }
        return stops;
    }
    int nearest(int value) const {
        int found = 0;
        for (int stop : reachable()) {
            if (qAbs(stop - value) < qAbs(found - value)) {
                found = stop;
            }
        }
        return found;
    }
    void settle() {
        QScrollBar* bar = scroll_->verticalScrollBar();
        if (!bar->isSliderDown()) {
            bar->setValue(nearest(bar->value()));
        }
    }
    // The list is as high as the last row's whole-row position needs: scrolled to its end, a row
    // starts at the top edge and the last row shows whole (the rest below it stays empty).
    void fitEnd() {
        QWidget* list = scroll_->widget();
        const int view = viewport_->height();
        int end = 0;
        for (const QPointer<QWidget>& row : rows_) {
            if (row) {
                end = qMax(end, row->geometry().bottom() + 1);
            }
        }
        int height = 0;
        if (end > view) {
            height = end;
            for (int stop : stops()) {
                if (stop + view >= end) {
                    height = stop + view;
                    break;
                }
            }
        }
        if (list && list->minimumHeight() != height) {
            list->setMinimumHeight(height);
        }
    }

    QScrollArea* scroll_;
    QWidget* viewport_;
    QList<QPointer<QWidget>> rows_;
    QList<QPointer<QWidget>> headings_;
    int wheelRest_ = 0;
    QueuedOnce settleLater_{this, &WholeRowScroll::settle};
};

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Rail

DesktopStoreNavigation::DesktopStoreNavigation(ModuleKey selected, std::function<void(ModuleKey)> onSelected,
                                               std::function<void()> onSearch, bool showWarehouse, QWidget* parent)
    : QWidget(parent), selected_(selected), onSelected_(std::move(onSelected)), onSearch_(std::move(onSearch)),
      showWarehouse_(showWarehouse) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    frame_ = new RailFrame(this);
    outer->addWidget(frame_);
    column_ = new QVBoxLayout(frame_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    rebuild();
}

void DesktopStoreNavigation::setSelected(ModuleKey selected) {
    const bool changed = selected != selected_;
    selected_ = selected;
    for (const auto& entry : entries_) {
        if (entry) {
            entry->setSelected(entry->property("module").toInt() == int(selected));
        }
    }
    if (changed) {
        keepSelectedInView();
    }
}

void DesktopStoreNavigation::keepSelectedInView() {
    // Null while the list is being destroyed, when its scroll bar may still report.
    if (!wholeRows_) {
        return;
    }
    for (const auto& entry : entries_) {
        if (entry && entry->property("module").toInt() == int(selected_)) {
            wholeRows_->reveal(entry);
            return;
        }
    }
}

void DesktopStoreNavigation::setShowWarehouse(bool showWarehouse) {
    if (showWarehouse != showWarehouse_) {
        showWarehouse_ = showWarehouse;
        rebuild();
    }
}

int DesktopStoreNavigation::railWidth() const {
    return frame_->width() > 0 && frame_->isVisible() ? frame_->width()
                                                      : (expanded_ ? kExpandedWidth : kCollapsedWidth);
}

NavEntryButton* DesktopStoreNavigation::entry(ModuleKey module) const {
    return findChild<NavEntryButton*>(QStringLiteral("desktop-nav-") + name(module));
}

QAbstractButton* DesktopStoreNavigation::toggleButton() const {
    return findChild<QAbstractButton*>(QStringLiteral("store-navigation-toggle"));
}

QAbstractButton* DesktopStoreNavigation::searchButton() const {
    return findChild<QAbstractButton*>(QStringLiteral("desktop-module-search"));
}

QStringList DesktopStoreNavigation::groupLabels() const {
    QStringList labels;
    const auto found = findChildren<QLabel*>(QStringLiteral("desktop-nav-group"));
    for (QLabel* label : found) {
        labels << label->text();
    }
    return labels;
}

void DesktopStoreNavigation::toggle() {
    expanded_ = !expanded_;
    rebuild();
}

void DesktopStoreNavigation::rebuild() {
    const bool hadFocus = content_ && content_->isAncestorOf(QApplication::focusWidget());
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    entries_.clear();
    const int width = expanded_ ? kExpandedWidth : kCollapsedWidth;
    frame_->setFixedWidth(width);

    content_ = new QWidget(frame_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(expanded_ ? 12 : 4, 14, expanded_ ? 12 : 4, 12);
    column->setSpacing(6);

    // Header: the logo, with the title when expanded.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(expanded_ ? 4 : 0, 0, 0, 6);
    header->setSpacing(10);
    auto* logo = new BrandArt(QStringLiteral("brand/logo"), 32, 32, content_);
    if (expanded_) {
        header->addWidget(logo);
        header->addWidget(Brand::label(kRailTitle, 15, QFont::Bold, Qt::white, content_), 1);
    } else {
        header->addStretch(1);
        header->addWidget(logo);
        header->addStretch(1);
    }
    column->addLayout(header);

    // Search.
    NavEntryButton* search = railEntry(KitIcons::kSearch, kSearch, !expanded_, [this] {
        if (onSearch_) {
            const auto handler = onSearch_;
            handler();
        }
    }, content_, expanded_ ? QColor(255, 255, 255, 16) : QColor());
    search->setObjectName(QStringLiteral("desktop-module-search"));
    column->addWidget(search, 0, expanded_ ? Qt::Alignment() : Qt::AlignHCenter);
    column->addSpacing(6);

    // The modules, group by group, in a scroll area.
    // A slim light scroll bar: the collapsed column has no room for the usual one beside its icons.
    QVBoxLayout* rows = nullptr;
    QScrollArea* scroll = navigationList(
        content_, &rows,
        QStringLiteral("QScrollBar:vertical { width: 6px; margin: 0; background: transparent; }"
                       "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 0.28); border-radius: 3px; "
                       "min-height: 24px; }"));
    QWidget* list = scroll->widget();
    rows->setSpacing(4);
    QList<QWidget*> wholeRows;
    QList<QWidget*> headings;
    const QList<ModuleGroup> groups = offeredModuleGroups(showWarehouse_);
    for (int g = 0; g < groups.size(); ++g) {
        if (expanded_) {
            auto* label = Brand::label(groups[g].label, 12, QFont::Bold, railMuted(), list);
            label->setObjectName(QStringLiteral("desktop-nav-group"));
            label->setContentsMargins(6, g == 0 ? 2 : 12, 0, 4);
            rows->addWidget(label);
            wholeRows.append(label);
            headings.append(label);
        } else if (g > 0) {
            auto* rule = new QFrame(list);
            rule->setFixedHeight(1);
            rule->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 0.10);"));
            rows->addSpacing(6);
            rows->addWidget(rule);
            rows->addSpacing(6);
        }
        for (ModuleKey module : groups[g].modules) {
            NavEntryButton* button = railEntry(icon(module).codePoint, title(module), !expanded_, [this, module] {
                if (onSelected_) {
                    const auto handler = onSelected_;
                    handler(module);
                }
            }, list);
            button->setObjectName(QStringLiteral("desktop-nav-") + name(module));
            button->setProperty("module", int(module));
            button->setSelected(module == selected_);
            rows->addWidget(button, 0, expanded_ ? Qt::Alignment() : Qt::AlignHCenter);
            entries_.append(button);
            wholeRows.append(button);
        }
    }
    rows->addStretch(1);
    column->addWidget(scroll, 1);
    scroll_ = scroll;
    wholeRows_ = new detail::WholeRowScroll(scroll, wholeRows, headings);
    // The list's range moves when the rail is laid out anew or made lower or higher; the entries
    // have their places once that layout is done.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { keepSelectedInView(); },
            Qt::QueuedConnection);

    // The toggle, last.
    NavEntryButton* toggleButton = railEntry(expanded_ ? KitIcons::kDoubleArrowLeft : KitIcons::kDoubleArrowRight,
                                             expanded_ ? kCollapse : kExpand, true, [this] { toggle(); }, content_);
    toggleButton->setObjectName(QStringLiteral("store-navigation-toggle"));
    toggleButton->setToolTip(expanded_ ? kCollapse : kExpand);
    column->addWidget(toggleButton, 0, expanded_ ? Qt::AlignLeft : Qt::AlignHCenter);

    column_->addWidget(content_);
    content_->show();
    if (hadFocus) {
        toggleButton->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------------------------------------
// Module search

QList<ModuleKey> storeModuleSearchCandidates(bool showWarehouse) {
    QList<ModuleKey> candidates;
    for (const ModuleGroup& group : offeredModuleGroups(showWarehouse)) {
        candidates.append(group.modules);
    }
    return candidates;
}

QList<ModuleKey> storeModuleSearchMatches(const QString& query, bool showWarehouse) {
    const QString needle = query.trimmed();
    QList<ModuleKey> matches;
    for (ModuleKey module : storeModuleSearchCandidates(showWarehouse)) {
        if (needle.isEmpty() || title(module).contains(needle, Qt::CaseSensitive)) {
            matches.append(module);
        }
    }
    return matches;
}

namespace {

// The content of the module search sheet: the search field ("module-search-input", focused when
// the sheet opens) and one row per match ("module-search-" + module name), or the no-match state.
// A row, or Enter with at least one match, closes the sheet with the chosen module.
class StoreModuleSearch : public QWidget {
public:
    StoreModuleSearch(ModuleKey selected, bool showWarehouse, QWidget* parent = nullptr);

private:
    void refilter();
    void choose(ModuleKey module);

    ModuleKey selected_;
    bool showWarehouse_;
    QList<ModuleKey> matches_;
    SearchField* search_ = nullptr;
    QVBoxLayout* results_ = nullptr;
    QWidget* resultBox_ = nullptr;
};

StoreModuleSearch::StoreModuleSearch(ModuleKey selected, bool showWarehouse, QWidget* parent)
    : QWidget(parent), selected_(selected), showWarehouse_(showWarehouse) {
    setObjectName(QStringLiteral("store-module-search"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    search_ = new SearchField(
        kSearchHint, [this](const QString&) { refilter(); },
        [this](const QString&) {
            if (!matches_.isEmpty()) {
                choose(matches_.first());
            }
        },
        nullptr, this);
    search_->lineEdit()->setObjectName(QStringLiteral("module-search-input"));
    search_->lineEdit()->setInputMethodHints(Qt::ImhNoPredictiveText);
    setFocusProxy(search_->lineEdit());
    column->addWidget(search_);

    resultBox_ = new QWidget(this);
    results_ = new QVBoxLayout(resultBox_);
    results_->setContentsMargins(0, 0, 0, 0);
    results_->setSpacing(4);
    column->addWidget(resultBox_);
    // The field also follows edits made by code (a scanner, a test typing), not only the user's.
    connect(search_->lineEdit(), &QLineEdit::textChanged, this, [this] { refilter(); });
    refilter();
}

void StoreModuleSearch::refilter() {
    const QList<ModuleKey> next = storeModuleSearchMatches(search_->text(), showWarehouse_);
    if (next == matches_ && results_->count() > 0) {
        return;
    }
    matches_ = next;
    while (QLayoutItem* item = results_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (matches_.isEmpty()) {
        auto* empty = new EmptyState(kNoMatchTitle, kNoMatchText, kNoMatchScene, nullptr, resultBox_);
        empty->setObjectName(QStringLiteral("module-search-empty"));
        results_->addWidget(empty);
        return;
    }
    const NavEntryColors colors{BrandColors::textPrimary(), BrandColors::icon(), BrandColors::hover(),
                                BrandColors::primarySoft(), BrandColors::primary(), BrandColors::primary()};
    for (ModuleKey module : matches_) {
        NavEntryButton::Spec spec;
        spec.glyph = icon(module).codePoint;
        spec.title = title(module);
        spec.chevron = true;
        spec.boldWhenSelected = true;
        spec.height = 48;
        spec.fontPixelSize = 15;
        spec.colors = colors;
        auto* row = new NavEntryButton(spec, [this, module] { choose(module); }, resultBox_);
        row->setObjectName(QStringLiteral("module-search-") + name(module));
        row->setSelected(module == selected_);
        results_->addWidget(row);
    }
}

void StoreModuleSearch::choose(ModuleKey module) {
    closeSheet(this, QVariant(int(module)));
}

} // namespace

QCoro::Task<void> showStoreModuleSearch(QWidget* context, bool showWarehouse, ModuleKey selected,
                                        std::function<void(ModuleKey)> onSelected) {
    auto* content = new StoreModuleSearch(selected, showWarehouse);
    QCoro::Task<std::optional<QVariant>> sheet = sheetDialog(context, content, kSearchTitle, nullptr, Sheet::ScanRule::giveWay);
    const std::optional<QVariant> chosen = co_await std::move(sheet);
    if (!chosen.has_value() || !onSelected) {
        co_return;
    }
    bool ok = false;
    const int index = chosen->toInt(&ok);
    if (ok && index >= 0 && index < int(kModuleKeys.size())) {
        onSelected(ModuleKey(index));
    }
}
