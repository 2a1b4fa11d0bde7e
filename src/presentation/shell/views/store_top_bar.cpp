/*
 * Builds the bar's widgets once, in the constructor, and from then on only changes their text,
 * visibility and enabled state through setState. The constructor moves each callback into its
 * button, so the bar reports clicks without knowing the shell's logic. The name, subtitle, date
 * and role start empty, so setState has to run before the bar shows anything useful. It can be
 * called again at will, as it sets everything from the state it is given.
 */
#include "presentation/shell/views/store_top_bar.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shell/views/store_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace StoreShellText;

namespace {

// The store icon tile of the desktop top bar.
class GlyphTile : public QWidget {
public:
    GlyphTile(char16_t glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) { setFixedSize(40, 40); }

protected:
    // The soft rounded square goes down first and the glyph over it; NoPen keeps the square free
    // of an outline.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColors::primarySoft());
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        BrandIcons::paint(painter, QRectF(rect()), glyph_, BrandColors::primary(), 22);
    }

private:
    char16_t glyph_;
};

} // namespace

StoreTopBar::StoreTopBar(Actions actions, QWidget* parent)
    : HairlineBar(BrandColors::surface(), BrandColors::border(), parent) {
    setObjectName(QStringLiteral("shell-top-bar"));
    setMinimumHeight(StoreShell::kTopBarHeight); // grows with large text
    // A fixed vertical policy keeps the height at the size hint, with the minimum as its floor, so
    // a parent layout does not stretch the bar. At 64 high the margins of 10 and 11 leave 43,
    // enough for the 40 high tile.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 11);
    row->setSpacing(6);

    menuButton_ = new IconButton(KitIcons::kMenu, kOpenMenu, std::move(actions.openMenu), this);
    menuButton_->setObjectName(QStringLiteral("shell-menu"));
    row->addWidget(menuButton_);
    storeTile_ = new GlyphTile(KitIcons::kStorefront, this);
    storeTile_->setObjectName(QStringLiteral("shell-store-tile"));
    row->addWidget(storeTile_);
    row->addSpacing(4);

    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    storeName_ = new ElidedLabel(QString(), this);
    storeName_->setObjectName(QStringLiteral("shell-store-name"));
    storeName_->setFont(Brand::font(16, QFont::Bold));
    names->addWidget(storeName_);
    subtitle_ = Brand::label(QString(), 12, QFont::Normal, BrandColors::textSecondary(), this);
    subtitle_->setObjectName(QStringLiteral("shell-subtitle"));
    names->addWidget(subtitle_);
    // The only stretch in the row: spare width goes to the names, which keeps the date, the role
    // and the buttons at the right end.
    row->addLayout(names, 1);

    date_ = Brand::label(QString(), 13, QFont::Medium, BrandColors::textSecondary(), this);
    date_->setObjectName(QStringLiteral("shell-date"));
    row->addWidget(date_);
    row->addSpacing(6);
    rolePill_ = new StatusPill(QString(), BrandColors::primary(), this);
    rolePill_->setObjectName(QStringLiteral("shell-role"));
    row->addWidget(rolePill_, 0, Qt::AlignVCenter);
    row->addSpacing(4);

    searchButton_ = new IconButton(KitIcons::kSearch, kSearchModules, std::move(actions.searchModules), this);
    searchButton_->setObjectName(QStringLiteral("shell-search"));
    row->addWidget(searchButton_);
    helpButton_ = new IconButton(KitIcons::kKeyboard, kKeyboardHelp, std::move(actions.keyboardHelp), this);
    helpButton_->setObjectName(QStringLiteral("shell-keyboard-help"));
    row->addWidget(helpButton_);
    refreshButton_ = new IconButton(KitIcons::kRefresh, kRefresh, std::move(actions.refresh), this);
    refreshButton_->setObjectName(QStringLiteral("shell-refresh"));
    row->addWidget(refreshButton_);
    // Tested before the callback is moved out. Without one, switchButton_ stays null, and later
    // code must check it before use.
    if (actions.switchStore) {
        switchButton_ = new IconButton(KitIcons::kStore, kSwitchStore, std::move(actions.switchStore), this);
        switchButton_->setObjectName(QStringLiteral("shell-switch-store"));
        row->addWidget(switchButton_);
    }
}

void StoreTopBar::setState(const StoreTopBarState& state) {
    // Exactly one of the menu button and the tile shows, and the row layout gives no room to the
    // hidden one. With desktop false and no date, the tile, the date and the role are all hidden.
    menuButton_->setVisible(!state.desktop);
    storeTile_->setVisible(state.desktop);
    storeName_->setText(state.storeName);
    subtitle_->setText(state.subtitle);
    date_->setVisible(state.date.has_value());
    // Without a date the label keeps its old text, which stays unseen because the label is hidden
    // until a call brings a new one.
    if (state.date) {
        date_->setText(*state.date);
    }
    rolePill_->setVisible(state.desktop);
    rolePill_->setText(state.role);
    helpButton_->setVisible(state.keyboardHelp);
    // Disabled rather than hidden, so the buttons beside it do not shift when refreshing becomes
    // impossible for a while.
    refreshButton_->setEnabled(state.canRefresh);
    if (switchButton_) {
        switchButton_->setEnabled(state.canSwitchStore);
    }
}
