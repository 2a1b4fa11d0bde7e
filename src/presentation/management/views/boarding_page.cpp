/*
 * Builds one scrolling column with a titled block of cards for each entry of kAreas and keeps it
 * level with the view model's snapshot. The constructor makes the headings and empty tile groups,
 * calls sync() once and then lets the changed signal call it again. sync() sorts the cages into
 * their areas, brings the number of cards in each group to the number of cages, and refills the
 * cards it already has. sync() and cards() both use one index for kAreas and areas_, so the two
 * lists must keep the same order.
 */
#include "presentation/management/views/boarding_page.h"

#include "presentation/management/views/management_texts.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/column_widget.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace BoardingText;
using namespace page_parts;

namespace {

// The whole text is compared, so a status that equals neither constant takes the primary colour
// instead of failing.
QColor statusColor(const QString& status) {
    if (status == kFree) {
        return KitColors::success();
    }
    if (status == kToDisinfect) {
        return KitColors::amber();
    }
    return BrandColors::primary();
}

} // namespace

// A card is built once with empty texts and gets its content from fill(). Since sync() hands the
// same card to whichever cage now stands at its position, fill() has to set every text, colour and
// visibility that depends on the cage, or something of the previous cage would remain.
class BoardingPage::CageCard : public Surface {
public:
    explicit CageCard(QWidget* parent) : Surface(nullptr, 16, BrandColors::surface(), parent) {
        setObjectName(QStringLiteral("cage-card"));
        QWidget* body = KitLayout::column(this, 6);
        QVBoxLayout* column = KitLayout::columnOf(body);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        top->addWidget(glyphTile(glyphs::kHouse, BrandColors::primary(), 34, body));
        code_ = Brand::label(QString(), 17, QFont::Bold, BrandColors::textPrimary(), body);
        code_->setObjectName(QStringLiteral("cage-code"));
        top->addWidget(code_, 1);
        status_ = new StatusPill(QString(), BrandColors::primary(), body);
        status_->setObjectName(QStringLiteral("cage-status"));
        top->addWidget(status_, 0, Qt::AlignVCenter);
        column->addLayout(top);
        column->addSpacing(2);
        pet_ = wrappingLabel(QStringLiteral("cage-pet"), 15, QFont::Bold, BrandColors::textPrimary(), body);
        column->addWidget(pet_);
        owner_ = wrappingLabel(QStringLiteral("cage-owner"), 13, QFont::Normal, BrandColors::textSecondary(), body);
        column->addWidget(owner_);
        plan_ = wrappingLabel(QStringLiteral("cage-plan"), 13, QFont::Normal, BrandColors::textPrimary(), body);
        column->addWidget(plan_);
        care_ = new StatusPill(QString(), KitColors::success(), body);
        care_->setObjectName(QStringLiteral("cage-care"));
        column->addWidget(care_, 0, Qt::AlignLeft);
        column->addStretch(1);
        setChild(body);
    }

    void fill(const Cage& cage) {
        setAccessibleName(cage.code);
        code_->setText(cage.code);
        status_->setText(cage.status);
        status_->setColor(statusColor(cage.status));
        pet_->setText(cage.petName.isEmpty() ? kNoGuest : cage.petName);
        // Set in both cases: a reused card that showed the grey text for no guest must turn dark
        // again when a guest moves in.
        Brand::setTextColor(pet_, cage.petName.isEmpty() ? BrandColors::textSecondary() : BrandColors::textPrimary());
        // Without an owner the line repeats the status, so it is not left blank.
        owner_->setText(cage.ownerName.isEmpty() ? cage.status : cage.ownerName);
        plan_->setText(cage.plan);
        plan_->setVisible(!cage.plan.isEmpty());
        care_->setText(cage.careProgress);
        care_->setVisible(!cage.careProgress.isEmpty());
    }

private:
    QLabel* code_;
    StatusPill* status_;
    QLabel* pet_;
    QLabel* owner_;
    QLabel* plan_;
    StatusPill* care_;
};

BoardingPage::BoardingPage(StoreViewModel* viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("boarding-page"));
    auto* column = ScrollingColumn::fill(this);
    column->add(new PageHeading(kTitle, kSubtitle));
    for (const QString& area : kAreas) {
        auto* heading = sectionHeading(area + kAreaSuffix);
        heading->setObjectName(QStringLiteral("boarding-area-title"));
        heading->setAccessibleName(area + kAreaSuffix);
        column->add(heading);
        auto* tiles = new AdaptiveTiles({}, kCardMinWidth);
        tiles->setObjectName(QStringLiteral("boarding-area"));
        tiles->setAccessibleName(area);
        column->add(tiles);
        areas_.append(tiles);
    }
    auto* note = new Note(kNote);
    note->setObjectName(QStringLiteral("boarding-note"));
    column->add(note);

    // Shows the snapshot that already exists; the signal connected below only reports later
    // changes. With a null view model sync() returns at once and the areas keep their headings
    // without cards.
    sync();
    if (viewModel) {
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

QList<QWidget*> BoardingPage::cards(const QString& area) const {
    const qsizetype index = kAreas.indexOf(area);
    // An area that is not in kAreas has index -1 and gives an empty list.
    return index < 0 ? QList<QWidget*>{} : areas_[index]->children();
}

void BoardingPage::sync() {
    const StoreViewModel* vm = viewModel_.data();
    // The pointer turns null when the view model is destroyed, and the page then keeps what it
    // last showed. A changed signal that brings no new snapshot ends here as well.
    if (!vm || vm->disposed() || vm->snapshot() == shown_) {
        return;
    }
    shown_ = vm->snapshot();
    for (qsizetype a = 0; a < kAreas.size(); ++a) {
        QList<Cage> cages;
        // A cage whose area matches no entry of kAreas is picked up by no pass and gets no card.
        for (const Cage& cage : shown_->cages) {
            if (cage.area == kAreas[a]) {
                cages.append(cage);
            }
        }
        AdaptiveTiles* tiles = areas_[a];
        QList<QWidget*> cards = tiles->children();
        // Only the difference is removed or created: 5 cards for 3 cages lose the last two, 3
        // cards for 5 cages gain two, and the others stay and are refilled.
        while (cards.size() > cages.size()) {
            cards.takeLast(); // setChildren deletes what it is not given
        }
        while (cards.size() < cages.size()) {
            cards.append(new CageCard(tiles));
        }
        for (qsizetype i = 0; i < cages.size(); ++i) {
            // The cast holds because this method puts nothing but CageCards into these tiles.
            static_cast<CageCard*>(cards[i])->fill(cages[i]);
        }
        tiles->setChildren(cards);
        tiles->setVisible(!cages.isEmpty());
    }
}
