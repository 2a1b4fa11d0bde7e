/*
 * Shows the staff of the current store snapshot as cards and reuses the card widgets from one
 * snapshot to the next. The constructor builds the heading, the empty state, the tiles and the
 * note once; after that data reaches the screen through `TeamPage::sync` alone. It skips a
 * snapshot already shown, matches the number of cards to the staff, refills them by position and
 * passes the list to the tiles. Each such update leaves either the empty state or the tiles
 * visible, not both.
 */
#include "presentation/management/views/team_page.h"

#include "presentation/management/views/management_texts.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace TeamText;
using namespace page_parts;

namespace {

// The round badge avatar of a staff card.
class BadgeAvatar : public QWidget {
public:
    explicit BadgeAvatar(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

protected:
    // Without a pen the ellipse has no outline. The fixed 44 by 44 size makes it a circle, and the
    // glyph is painted second so that it lies on top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitColors::primaryTint());
        painter.drawEllipse(QRectF(rect()));
        BrandIcons::paint(painter, QRectF(rect()), glyphs::kBadge, BrandColors::primary(), 24);
    }
};

// An exact match with `kOnDuty` is the one case for green; an unknown or empty status falls to
// amber.
QColor statusColor(const QString& status) {
    return status == kOnDuty ? KitColors::success() : KitColors::amber();
}

} // namespace

// Built once with blank fields and then filled repeatedly. Cards are matched to staff by position,
// so one card may show different people over time and `fill` has to overwrite whatever the
// previous person left.
class TeamPage::StaffCard : public Surface {
public:
    explicit StaffCard(QWidget* parent) : Surface(nullptr, 16, BrandColors::surface(), parent) {
        setObjectName(QStringLiteral("staff-card"));
        auto* body = new QWidget(this);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        top->addWidget(new BadgeAvatar(body), 0, Qt::AlignTop);
        auto* names = new QVBoxLayout;
        names->setSpacing(4);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(8);
        name_ = Brand::label(QString(), 16, QFont::Bold, BrandColors::textPrimary(), body);
        name_->setObjectName(QStringLiteral("staff-name"));
        name_->setWordWrap(true);
        nameRow->addWidget(name_, 1);
        status_ = new StatusPill(QString(), KitColors::success(), body);
        status_->setObjectName(QStringLiteral("staff-status"));
        nameRow->addWidget(status_, 0, Qt::AlignTop);
        names->addLayout(nameRow);
        role_ = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), body);
        role_->setObjectName(QStringLiteral("staff-role"));
        role_->setWordWrap(true);
        names->addWidget(role_);
        top->addLayout(names, 1);
        column->addLayout(top);
        account_ = selectableText(QString(), 13, BrandColors::textPrimary(), body);
        account_->setObjectName(QStringLiteral("staff-account"));
        column->addWidget(account_);
        tags_ = new QWidget(body);
        tags_->setObjectName(QStringLiteral("staff-tags"));
        // Constructed with `tags_` as its parent, the layout installs itself there, so it can be
        // reached through `tags_->layout()` without a member of its own.
        new FlowLayout(tags_, 6, 6);
        tags_->layout()->setContentsMargins(0, 0, 0, 0);
        column->addWidget(tags_);
        // Takes up spare height, so the content stays at the top when the card is made taller than
        // it needs.
        column->addStretch(1);
        setChild(body);
    }

    void fill(const StaffMember& member) {
        setAccessibleName(member.name);
        name_->setText(member.name);
        status_->setText(member.status);
        status_->setColor(statusColor(member.status));
        role_->setText(member.department + QStringLiteral(" · ") + member.roleCode);
        account_->setText(kAccountPrefix + member.adminUserId);
        // Most updates leave the tags alone; comparing with the last list shown avoids destroying
        // and rebuilding the pills each time.
        if (member.tags != shownTags_) {
            shownTags_ = member.tags;
            // `takeAt(0)` returns null once the layout is empty, which ends the loop. Deleting a
            // layout item does not delete its widget, so the two are deleted separately, the
            // widget first.
            while (QLayoutItem* item = tags_->layout()->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const QString& tag : member.tags) {
                auto* pill = new StatusPill(tag, BrandColors::primary(), tags_);
                pill->setObjectName(QStringLiteral("staff-tag"));
                tags_->layout()->addWidget(pill);
            }
        }
        // Stands outside the comparison on purpose: a new card starts with an empty `shownTags_`,
        // so a first member without tags skips the block above but must still hide the row.
        tags_->setVisible(!member.tags.isEmpty());
    }

private:
    QLabel* name_;
    StatusPill* status_;
    QLabel* role_;
    QLabel* account_;
    QWidget* tags_;
    QStringList shownTags_;
};

TeamPage::TeamPage(StoreViewModel* viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("team-page"));
    auto* column = ScrollingColumn::fill(this);
    column->add(new PageHeading(kTitle, kSubtitle));

    empty_ = new EmptyState(kEmptyTitle, kEmptyText, kEmptyScene);
    empty_->setObjectName(QStringLiteral("team-empty"));
    emptyBox_ = new Surface(empty_, 28);
    column->add(emptyBox_);
    tiles_ = new AdaptiveTiles({}, kCardMinWidth);
    tiles_->setObjectName(QStringLiteral("team-cards"));
    column->add(tiles_);
    auto* note = new Note(kNote);
    note->setObjectName(QStringLiteral("team-note"));
    column->add(note);

    // Runs after the widgets exist, since `sync` uses `tiles_` and `emptyBox_` unchecked.
    sync();
    if (viewModel) {
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

QList<QWidget*> TeamPage::cards() const {
    return tiles_->children();
}

// Compares snapshot pointers, not contents. A `changed` signal that brings no new snapshot, such
// as one for a busy flag, ends here; a snapshot edited in place would go unnoticed.
void TeamPage::sync() {
    const StoreViewModel* vm = viewModel_.data();
    if (!vm || vm->disposed() || vm->snapshot() == shown_) {
        return;
    }
    shown_ = vm->snapshot();
    const QList<StaffMember>& staff = vm->snapshot()->staff;
    // The cards are kept and refilled in order; only the count changes what is made or dropped.
    QList<QWidget*> cards = tiles_->children();
    // With 5 cards and 3 staff, the last two cards leave the list and the first three are
    // refilled; with 2 cards and 4 staff, the loop below appends two.
    while (cards.size() > staff.size()) {
        cards.takeLast(); // setChildren deletes what it is not given
    }
    while (cards.size() < staff.size()) {
        cards.append(new StaffCard(tiles_));
    }
    for (qsizetype i = 0; i < staff.size(); ++i) {
        // The cast holds because `sync` is what fills the tiles, and it puts nothing but
        // `StaffCard` objects there.
        static_cast<StaffCard*>(cards[i])->fill(staff[i]);
    }
    tiles_->setChildren(cards);
    emptyBox_->setVisible(staff.isEmpty());
    tiles_->setVisible(!staff.isEmpty());
}
