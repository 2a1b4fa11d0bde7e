/*
 * Builds and paints the compact layout's two menus: a drawer with grouped rows, and a bottom bar
 * of quick entries. Both take the current module at construction and later through setSelected(),
 * and report presses through the callbacks they were given. A press on a bar entry does not move
 * the highlight; the owner has to answer it with setSelected(). Each bar entry keeps its selection
 * as the button's checked state and fades its pill separately through tint_.
 */
#include "presentation/shell/views/store_navigation.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/enter_presses.h"
#include "presentation/shell/views/nav_entry_button.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace StoreNavigationText;

namespace {

// The colours are matched to the fields of NavEntryColors by position, so their order has to
// follow that struct.
NavEntryColors drawerColors() {
    return NavEntryColors{BrandColors::textPrimary(), BrandColors::icon(), BrandColors::hover(),
                          BrandColors::primarySoft(), BrandColors::primary(), BrandColors::primary()};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Drawer

StoreMenuDrawer::StoreMenuDrawer(int width, bool showWarehouse, ModuleKey selected, const QString& storeName,
                                 const QString& operatorName, const QString& roleLabel,
                                 std::function<void(ModuleKey)> onSelected, std::function<void()> onClose,
                                 QWidget* parent)
    : QWidget(parent), selected_(selected) {
    setObjectName(QStringLiteral("store-menu-drawer"));
    // Only the width is fixed; the height is left to the parent, which lets an overlay stretch the
    // drawer to its own height.
    setFixedWidth(width);
    setAttribute(Qt::WA_TranslucentBackground, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 14);
    column->setSpacing(12);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new BrandArt(QStringLiteral("brand/logo"), 30, 30, this));
    header->addWidget(Brand::label(kDrawerTitle, 17, QFont::Bold, BrandColors::textPrimary(), this), 1);
    // onClose is moved into the button and is empty afterwards, whereas onSelected is copied into
    // every row below.
    auto* close = new IconButton(KitIcons::kClose, kCloseDrawer, std::move(onClose), this);
    close->setObjectName(QStringLiteral("drawer-close"));
    header->addWidget(close);
    column->addLayout(header);

    // The store card: an icon and the name on at most two lines.
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("drawer-store-card"));
    // The rule is bound to the object name, so the background and radius apply to the card alone
    // and not to the labels inside it. Renaming the card means changing the selector too.
    card->setStyleSheet(QStringLiteral("#drawer-store-card { background: #EFF4FF; border-radius: 12px; }"));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(12, 10, 12, 10);
    cardRow->setSpacing(10);
    auto* storeIcon = new QLabel(card);
    storeIcon->setPixmap(BrandIcons::pixmap(KitIcons::kStorefront, BrandColors::primary(), 22, devicePixelRatioF()));
    cardRow->addWidget(storeIcon, 0, Qt::AlignTop);
    auto* storeLabel = Brand::label(QString(), 14, QFont::Bold, BrandColors::textPrimary(), card);
    storeLabel->setObjectName(QStringLiteral("drawer-store-name"));
    storeLabel->setWordWrap(true);
    // The height limit cuts the name after two lines: a line spacing of 19 gives 19 * 2 + 2 = 40.
    // The tooltip still carries the whole name.
    const QFontMetrics metrics(storeLabel->font());
    storeLabel->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    storeLabel->setText(storeName);
    storeLabel->setToolTip(storeName);
    cardRow->addWidget(storeLabel, 1);
    column->addWidget(card);

    // The rows, group by group, scrolling.
    QVBoxLayout* rows = nullptr;
    // navigationList() hands back the scroll area and, through rows, the layout to fill. The
    // scrolled widget, not the drawer, is the parent of what goes into it.
    QScrollArea* scroll = navigationList(this, &rows);
    QWidget* list = scroll->widget();
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(2);
    const QList<ModuleGroup> groups = offeredModuleGroups(showWarehouse);
    for (int g = 0; g < groups.size(); ++g) {
        // Dividers stand between groups only, so two groups get one and a single group gets none.
        if (g > 0) {
            rows->addSpacing(6);
            rows->addWidget(new Divider({}, list));
            rows->addSpacing(6);
        }
        auto* label = Brand::label(groups[g].label, 12, QFont::Bold, BrandColors::textSecondary(), list);
        label->setObjectName(QStringLiteral("drawer-group"));
        label->setContentsMargins(6, 2, 0, 4);
        rows->addWidget(label);
        for (ModuleKey module : groups[g].modules) {
            NavEntryButton::Spec spec;
            spec.glyph = icon(module).codePoint;
            spec.title = title(module);
            spec.chevron = true;
            spec.chevronOnlySelected = true;
            spec.boldWhenSelected = true;
            spec.height = kRowHeight;
            spec.radius = 12;
            spec.fontPixelSize = 15;
            spec.colors = drawerColors();
            auto* row = new NavEntryButton(spec, [onSelected, module] {
                if (onSelected) {
                    onSelected(module);
                }
            }, list);
            // Two ways to find a row again: row() searches by this name, and setSelected()
            // compares the module property. Both have to be set for every row.
            row->setObjectName(QStringLiteral("drawer-") + name(module));
            row->setProperty("module", int(module));
            row->setSelected(module == selected);
            rows->addWidget(row);
            rows_.append(row);
        }
    }
    // Holds the rows at the top when the list is shorter than the space it has.
    rows->addStretch(1);
    // The list is the only part with a stretch, so it absorbs all spare height; the header, the
    // store card and the footer stay in place while the rows scroll.
    column->addWidget(scroll, 1);

    // Footer: who works here.
    column->addWidget(new Divider({}, this));
    auto* footer = new QHBoxLayout;
    footer->setSpacing(10);
    footer->addWidget(new BrandArt(QStringLiteral("brand/cat-avatar"), 38, 38, this));
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    auto* operatorLabel = new ElidedLabel(operatorName, this);
    operatorLabel->setObjectName(QStringLiteral("drawer-operator"));
    operatorLabel->setFont(Brand::font(14, QFont::Bold));
    who->addWidget(operatorLabel);
    auto* roleText = new ElidedLabel(roleLabel, this);
    roleText->setObjectName(QStringLiteral("drawer-role"));
    roleText->setFont(Brand::font(12));
    Brand::setTextColor(roleText, BrandColors::textSecondary());
    who->addWidget(roleText);
    footer->addLayout(who, 1);
    column->addLayout(footer);
}

void StoreMenuDrawer::setSelected(ModuleKey selected) {
    selected_ = selected;
    // The rows are held as QPointers, so one that has been destroyed reads as null and is skipped.
    for (const auto& row : rows_) {
        if (row) {
            row->setSelected(row->property("module").toInt() == int(selected));
        }
    }
}

// Null when the module has no row, as for a module of a group that was not offered at
// construction.
NavEntryButton* StoreMenuDrawer::row(ModuleKey module) const {
    return findChild<NavEntryButton*>(QStringLiteral("drawer-") + name(module));
}

QAbstractButton* StoreMenuDrawer::closeButton() const {
    return findChild<QAbstractButton*>(QStringLiteral("drawer-close"));
}

void StoreMenuDrawer::paintEvent(QPaintEvent*) {
    // White, with the right corners rounded.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = rect();
    QPainterPath path;
    path.moveTo(box.topLeft());
    // Each right corner is a quadratic curve with the box's corner as its control point. In a
    // drawer 300 wide the top edge stops at x = 280 and curves to (300, 20). Pixels outside the
    // path are not filled here, so what lies behind the drawer can show in the corners.
    path.lineTo(box.right() - kRadius, box.top());
    path.quadTo(box.topRight(), QPointF(box.right(), box.top() + kRadius));
    path.lineTo(box.right(), box.bottom() - kRadius);
    path.quadTo(box.bottomRight(), QPointF(box.right() - kRadius, box.bottom()));
    path.lineTo(box.bottomLeft());
    path.closeSubpath();
    painter.fillPath(path, BrandColors::surface());
}

// ---------------------------------------------------------------------------------------------
// Bottom bar

detail::MobileDestination::MobileDestination(const QString& label, char16_t icon, bool selected,
                                             std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), onTap_(std::move(onTap)), tint_(selected ? 1.0 : 0.0),
      selectedFont_(Brand::font(12, QFont::Bold)), restFont_(Brand::font(12)) {
    // The checked state is the selection. nextCheckState() is overridden to do nothing, so a click
    // does not toggle it, and tapping the current entry still reports the tap.
    setCheckable(true);
    setChecked(selected);
    setText(label);
    setAccessibleName(label);
    // Makes the button repaint when the pointer enters or leaves, which the underMouse() branch of
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kAnimationMs);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setTint(value.toReal()); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_) {
            // The handler may destroy this button, and onTap_ with it, so a local copy is what
            // runs.
            const auto handler = onTap_;
            handler();
        }
    });
}

// An unchanged state returns early, so repeated calls do not restart the fade. On a change, the
// icon, the text colour and the font switch at once with the checked state; only the pill behind
// them is animated.
void detail::MobileDestination::setSelected(bool selected) {
    if (selected == isChecked()) {
        return;
    }
    setChecked(selected);
    animation_->stop();
    // Starts from the tint now on screen, not from 0 or 1: an entry deselected while at 0.4 fades
    // from 0.4 to 0 without a jump.
    animation_->setStartValue(tint_);
    animation_->setEndValue(selected ? 1.0 : 0.0);
    if (isVisible()) {
        animation_->start();
    } else {
        // There is no fade to watch while hidden, so the end value is set directly and the entry
        // appears finished when shown.
        setTint(selected ? 1.0 : 0.0);
    }
}

void detail::MobileDestination::setTint(qreal tint) {
    tint_ = tint;
    update();
}

void detail::MobileDestination::keyPressEvent(QKeyEvent* event) {
    // Keys that pressOnEnter() does not take go to the base class, which keeps Space working as a
    // press.
    if (!pressOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

QSize detail::MobileDestination::sizeHint() const {
    return {64, StoreMobileNavigation::kHeight};
}

QSize detail::MobileDestination::minimumSizeHint() const {
    // Well below the size hint, so the bar can become narrow: five entries of 44 and the side
    // margins of 6 need 232.
    return {44, 52};
}

void detail::MobileDestination::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool selected = isChecked();
    const QColor accent = BrandColors::primary();
    const QColor rest = BrandColors::textSecondary();

    // Centred horizontally at a fixed size: in an entry 70 wide the pill spans x from 7 to 63 and
    // y from 6 to 34.
    const QRectF pill(width() / 2.0 - 28, 6, 56, 28);
    // Tested on the tint rather than on the checked state, so a deselected entry keeps its pill
    // until the fade ends. The hover pill is drawn only once the tint has gone.
    if (tint_ > 0.001) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::tint(KitColors::primaryTint(), tint_));
        painter.drawRoundedRect(pill, 14, 14);
    } else if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColors::hover());
        painter.drawRoundedRect(pill, 14, 14);
    }
    BrandIcons::paint(painter, pill, icon_, selected ? accent : BrandColors::icon(), 22);

    const QFont& font = selected ? selectedFont_ : restFont_;
    painter.setFont(font);
    painter.setPen(selected ? accent : rest);
    // The label takes what is left under the pill. In an entry 60 high (the bar's 64 less its
    // margins) it starts at y = 36 and has 60 - 34 - 4 = 22 of height, which leaves 2 at the
    // bottom.
    const QRectF textRect(2, pill.bottom() + 2, width() - 4, height() - pill.bottom() - 4);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textRect.width())));
    // The ring is drawn only when the window was last navigated by keyboard, so a mouse click does
    // not leave one behind.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(Brand::tint(accent, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
    }
}

StoreMobileNavigation::StoreMobileNavigation(ModuleKey selected, std::function<void(ModuleKey)> onSelected,
                                             std::function<void()> onMore, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("store-mobile-navigation"));
    // The pill, then one line of label: taller with large text.
    setFixedHeight(qMax(kHeight, 44 + QFontMetrics(Brand::font(12, QFont::Bold)).height() + 6));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(0);
    // Selection goes by position, not by module, because the "更多" entry has no module to compare
    // with.
    const int selectedIndex = mobileDestinationIndex(selected);
    const QList<MobileDestination>& all = mobileDestinations();
    for (int i = 0; i < all.size(); ++i) {
        const MobileDestination& destination = all[i];
        std::function<void()> onTap;
        // The module is optional and is read only inside this check. An entry without one gets
        // onMore; that may be empty, as the button tests its callback before calling it.
        if (destination.module) {
            const ModuleKey module = *destination.module;
            onTap = [onSelected, module] {
                if (onSelected) {
                    onSelected(module);
                }
            };
        } else {
            onTap = onMore;
        }
        auto* entry = new detail::MobileDestination(destination.label, destination.icon.codePoint, i == selectedIndex,
                                             std::move(onTap), this);
        entry->setObjectName(destination.module ? QStringLiteral("mobile-nav-") + name(*destination.module)
                                                : QStringLiteral("mobile-nav-more"));
        // The same stretch for every entry, so they share the width evenly.
        row->addWidget(entry, 1);
        // Kept in the order of mobileDestinations(); setSelected() relies on the indices of both
        // lists matching.
        destinations_.append(entry);
    }
}

void StoreMobileNavigation::setSelected(ModuleKey selected) {
    const int selectedIndex = mobileDestinationIndex(selected);
    for (int i = 0; i < destinations_.size(); ++i) {
        // Entries whose state stays the same return at once, so only the one losing the selection
        // and the one gaining it animate.
        destinations_[i]->setSelected(i == selectedIndex);
    }
}

QList<detail::MobileDestination*> StoreMobileNavigation::destinations() const {
    return destinations_;
}

void StoreMobileNavigation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::surface());
    // Drawn after the background, which would otherwise cover this one-pixel line along the top
    // edge.
    painter.fillRect(QRect(0, 0, width(), 1), BrandColors::border());
}
