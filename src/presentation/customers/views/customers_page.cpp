/*
 * Lists pet owners from the store snapshot, narrows them by the search text, and shows the chosen
 * owner's facts and pets. A new snapshot enters through sync(), a new query through
 * searchEdited(); both run rebuildOwners() and then rebuildDetails(), in that order, because the
 * details are looked up among the owners just listed. The wide and narrow layouts are separate
 * widget trees, built when first needed, and one search field moves between them. The selection is
 * kept as an id, so it outlives filtering, new snapshots and layout switches, while the cards and
 * details are thrown away and built anew.
 */
#include "presentation/customers/views/customers_page.h"

#include "core/foundation/detached_task.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/customer_profile.h"
#include "presentation/shared/kit/member_summary_row.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace CustomersText;
using namespace page_parts;

namespace {

// Goes by ownerId, the same link passes() follows when it searches pet names, and keeps snapshot
// order. An owner without pets gives an empty list, which buildDetails() turns into the no-pets
// state.
QList<Pet> petsOf(const Customer& customer, const QList<Pet>& pets) {
    QList<Pet> own;
    for (const Pet& pet : pets) {
        if (pet.ownerId == customer.id) {
            own.append(pet);
        }
    }
    return own;
}

// The vertical bar stays on at all times, so the content width does not jump when a search or
// another owner changes the content's height. Background filling is off so that the Surface around
// the pane shows through.
QScrollArea* paneScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from card to card, never to the frame
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    return scroll;
}

// One pet: the avatar beside name and breed; under a divider the age and sex, the weight, the
// caution note when there is one and the reminder about clinical records.
QWidget* petCard(const Pet& pet) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new PetAvatar(pet.species, CustomersPage::kPetAvatarSize, body), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* name = Brand::label(pet.name, 17, QFont::Bold, BrandColors::textPrimary(), body);
    name->setObjectName(QStringLiteral("customer-pet-name"));
    name->setWordWrap(true);
    names->addWidget(name);
    QLabel* breed = Brand::label(pet.breed, 13, QFont::Normal, BrandColors::textSecondary(), body);
    breed->setWordWrap(true);
    names->addWidget(breed);
    top->addLayout(names, 1);
    column->addLayout(top);
    column->addWidget(new Divider(QString(), body));
    QLabel* age = Brand::label(pet.age + QStringLiteral(" · ") + pet.sexNeuter, 13, QFont::Normal, BrandColors::textSecondary(), body);
    age->setWordWrap(true);
    column->addWidget(age);
    QLabel* weight = Brand::label(kWeightPrefix + pet.weight, 13, QFont::Normal, BrandColors::textPrimary(), body);
    column->addWidget(weight);
    // An empty caution adds no widget at all, so the column leaves no gap for it.
    if (!pet.caution.isEmpty()) {
        auto* caution = new Note(pet.caution, true, body);
        caution->setObjectName(QStringLiteral("customer-pet-caution"));
        column->addWidget(caution);
    }
    QLabel* clinical = Brand::label(kClinicalNote, 12, QFont::Normal, BrandColors::textSecondary(), body);
    clinical->setWordWrap(true);
    column->addWidget(clinical);
    auto* card = new Surface(body, 16, BrandColors::surface());
    card->setObjectName(QStringLiteral("customer-pet-") + pet.id);
    return card;
}

} // namespace

// One owner: the member summary row on a rounded card, light blue when selected. A click on the
// card selects the owner; "详情" selects too and, in the narrow layout, opens the profile.
class CustomersPage::OwnerCard : public QWidget {
public:
    OwnerCard(CustomersPage* page, const Customer& customer) : page_(page), id_(customer.id) {
        setObjectName(QStringLiteral("customer-") + customer.id);
        setAccessibleName(customer.name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus); // Tab reaches the card; Enter or Space selects
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 10);
        // The callback keeps a guarded pointer to the page and its own copy of the id: `customer`
        // is only a reference into a snapshot that sync() may replace while the card's button can
        // still be pressed.
        QPointer<CustomersPage> owner(page);
        const QString id = customer.id;
        row_ = new MemberSummaryRow(customer.name, customer.mobile, customer.level, [owner, id] {
            if (owner) {
                owner->openDetails(id);
            }
        });
        column->addWidget(row_);
    }

    const QString& id() const { return id_; }
    MemberSummaryRow* row() const { return row_; }

    void setSelected(bool selected) {
        if (selected != selected_) {
            selected_ = selected;
            update();
        }
    }

protected:
    // The half-pixel inset puts the 1 wide outline on whole pixels, and the inset of 1 keeps the 2
    // wide focus ring inside the card. The ring also needs the window's keyboard-focus mark, so a
    // card focused by a click, where the keyboard has not moved the focus, shows only its
    // selection colours.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(selected_ ? Brand::tint(BrandColors::primary(), 0.35) : BrandColors::border(), 1));
        painter.setBrush(selected_ ? BrandColors::primarySoft() : BrandColors::surface());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setPen(QPen(BrandColors::primary(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Return is the main key and Enter the one on the keypad, so both are tested. The early
        // return keeps the key from going on to the parents, where Space could act a second time.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && page_) {
            page_->select(id_);
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must fall inside the card, so pressing and then dragging off it selects
        // nothing. The base handler still runs on this card after select(), which is why select()
        // must not delete the cards.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && page_) {
            page_->select(id_);
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    QPointer<CustomersPage> page_;
    QString id_;
    MemberSummaryRow* row_;
    bool selected_ = false;
};

// ---------------------------------------------------------------------------------------------

bool CustomersPage::passes(const Customer& customer, const QList<Pet>& pets, const QString& query) {
    // An empty query is contained in every string, so it passes here without a look at the pets. A
    // query "mi" finds the owner of "Mimi" through the loop below, by the name's second half,
    // while "MI" does not.
    if (customer.name.contains(query, Qt::CaseSensitive) || customer.mobile.contains(query, Qt::CaseSensitive)) {
        return true;
    }
    for (const Pet& pet : pets) {
        if (pet.ownerId == customer.id && pet.name.contains(query, Qt::CaseSensitive)) {
            return true;
        }
    }
    return false;
}

bool CustomersPage::wideLayoutFor(int availableWidth, qreal textScale) {
    // A width of 1000 is wide and 999 is narrow; large text takes the narrow layout at any width.
    return availableWidth >= kWideWidth && !TextScale::isLarge(textScale);
}

CustomersPage::CustomersPage(StoreViewModel* viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("customers-page"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The field belongs to the page itself until applyLayout() puts it into a layout's slot, so it
    // must exist before the first applyLayout().
    search_ = new SearchField(kSearchHint, [this](const QString& text) { searchEdited(text); }, {}, nullptr, this);
    search_->setObjectName(QStringLiteral("customer-search"));

    ShortcutDispatcher::bindSearch(this, search_);

    // laidOut_ is still false here, so this only stores the snapshot; the applyLayout() below
    // builds the widgets and fills them from it. A null view model leaves shown_ empty, and the
    // page then shows its empty states.
    sync();
    if (viewModel) {
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
    applyLayout();
}

CustomersPage::~CustomersPage() = default;

// Builds the frame only: rebuildOwners() and rebuildDetails() fill it, and applyLayout() brings
// the search field into the slot.
void CustomersPage::buildWide() {
    wideBox_ = new QWidget(this);
    wideBox_->setObjectName(QStringLiteral("customers-wide"));
    auto* column = new QVBoxLayout(wideBox_);
    column->setContentsMargins(kPageMargin, 16, kPageMargin, kPageMargin);
    column->setSpacing(kSectionSpacing);
    column->addWidget(new PageHeading(kTitle, kWideSubtitle, nullptr, wideBox_));
    wideSearchSlot_ = new QVBoxLayout;
    wideSearchSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(wideSearchSlot_);

    auto* row = new QHBoxLayout;
    row->setSpacing(kSectionSpacing);
    auto* left = new QWidget(wideBox_);
    left->setObjectName(QStringLiteral("customer-list-panel"));
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 14, 0, 0);
    leftColumn->setSpacing(10);
    ownerCount_ = Brand::label(QString(), 14, QFont::Bold, BrandColors::textPrimary(), left);
    ownerCount_->setObjectName(QStringLiteral("customer-count"));
    ownerCount_->setContentsMargins(16, 0, 16, 0);
    leftColumn->addWidget(ownerCount_);
    leftColumn->addWidget(new Divider(QString(), left));
    listScroll_ = paneScroll(left);
    listScroll_->setObjectName(QStringLiteral("customer-list"));
    listBody_ = new QWidget;
    auto* listColumn = new QVBoxLayout(listBody_);
    listColumn->setContentsMargins(12, 4, 12, 12);
    listColumn->setSpacing(10);
    // Holds the cards at the top when they are few. rebuildOwners() relies on it staying the last
    // item.
    listColumn->addStretch(1);
    listScroll_->setWidget(listBody_);
    // Must follow setWidget(), which switches background filling on for the widget it is given.
    listBody_->setAutoFillBackground(false);
    leftColumn->addWidget(listScroll_, 1);
    wideEmpty_ = new EmptyState(kNoMatchTitle, kNoMatchText, kNoMatchScene, nullptr, left);
    wideEmpty_->setObjectName(QStringLiteral("customer-list-empty"));
    // The list and this empty state both have stretch 1; rebuildOwners() shows just one of them,
    // which then takes the whole height left in the pane.
    leftColumn->addWidget(wideEmpty_, 1);
    auto* leftCard = new Surface(left, 0, BrandColors::surface(), wideBox_);
    leftCard->setFixedWidth(kOwnerPaneWidth);
    row->addWidget(leftCard);

    detailScroll_ = paneScroll(nullptr);
    detailScroll_->setObjectName(QStringLiteral("customer-detail-scroll"));
    auto* rightCard = new Surface(detailScroll_, 0, BrandColors::surface(), wideBox_);
    rightCard->setObjectName(QStringLiteral("customer-detail-panel"));
    row->addWidget(rightCard, 1);
    column->addLayout(row, 1);
    // The cast holds because the constructor installs a QVBoxLayout as the page's layout.
    static_cast<QVBoxLayout*>(layout())->addWidget(wideBox_);
}

// The counterpart of buildWide(): here the details stand below the owner tiles in the same
// scrolling column, so a selection can be read in place even without the profile sheet.
void CustomersPage::buildNarrow() {
    narrowBox_ = new ScrollingColumn(this);
    narrowBox_->setObjectName(QStringLiteral("customer-cards"));
    narrowBox_->add(new PageHeading(kTitle, kNarrowSubtitle));
    auto* searchSlot = new QWidget;
    narrowSearchSlot_ = new QVBoxLayout(searchSlot);
    narrowSearchSlot_->setContentsMargins(0, 0, 0, 0);
    narrowBox_->add(searchSlot);
    narrowEmpty_ = new Surface(new EmptyState(kNoMatchTitle, kNoMatchText, kNoMatchScene), 28);
    narrowEmpty_->setObjectName(QStringLiteral("customer-list-empty"));
    narrowBox_->add(narrowEmpty_);
    narrowTiles_ = new AdaptiveTiles({}, kOwnerTileMinWidth);
    narrowTiles_->setObjectName(QStringLiteral("customer-tiles"));
    narrowBox_->add(narrowTiles_);
    auto* detailsSlot = new QWidget;
    narrowDetailsSlot_ = new QVBoxLayout(detailsSlot);
    narrowDetailsSlot_->setContentsMargins(0, 0, 0, 0);
    narrowBox_->add(detailsSlot);
    narrowBox_->addStretch();
    static_cast<QVBoxLayout*>(layout())->addWidget(narrowBox_);
}

void CustomersPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

// Runs on each resize but acts only the first time and when the width crosses the threshold: going
// from 1200 to 1100 changes nothing, going on to 990 switches to narrow.
void CustomersPage::applyLayout() {
    const bool wide = wideLayoutFor(width(), TextScale::factor());
    if (laidOut_ && wide == wide_) {
        return;
    }
    laidOut_ = true;
    wide_ = wide;
    // Read before the field moves, since moving it to another parent hides it and costs it the
    // focus; someone typing during a resize would otherwise lose the keyboard.
    const bool hadFocus = search_->lineEdit()->hasFocus();
    if (wide) {
        if (!wideBox_) {
            buildWide();
        }
        wideSearchSlot_->addWidget(search_);
        if (narrowBox_) {
            narrowBox_->hide();
        }
        wideBox_->show();
    } else {
        if (!narrowBox_) {
            buildNarrow();
        }
        narrowSearchSlot_->addWidget(search_);
        if (wideBox_) {
            wideBox_->hide();
        }
        narrowBox_->show();
    }
    // A widget is hidden when its parent changes, so the field has to be shown again.
    search_->show();
    // The layout just shown may hold nothing, or cards from an earlier query, snapshot or
    // selection, because the rebuilds fill only the current layout.
    rebuildOwners();
    rebuildDetails();
    if (hadFocus) {
        search_->focusField();
    }
}

void CustomersPage::searchEdited(const QString& text) {
    // The same text again causes no rebuild, which would replace the cards and the details for
    // nothing.
    if (text == query_) {
        return;
    }
    query_ = text;
    rebuildOwners();
    rebuildDetails();
}

QList<Customer> CustomersPage::listedCustomers() const {
    QList<Customer> listed;
    if (!shown_) {
        return listed;
    }
    // listed_ holds positions in shown_->customers, so it is valid only for the snapshot it was
    // built from.
    for (int index : listed_) {
        listed.append(shown_->customers[index]);
    }
    return listed;
}

std::optional<Customer> CustomersPage::selectedCustomer() const {
    if (!selectedId_ || !shown_) {
        return std::nullopt;
    }
    // Searches the listed owners only. A selected owner hidden by the query gives no result here,
    // yet selectedId_ stays, so the owner is found again once the query lets them through.
    for (int index : listed_) {
        if (shown_->customers[index].id == *selectedId_) {
            return shown_->customers[index];
        }
    }
    return std::nullopt;
}

QWidget* CustomersPage::ownerCard(const QString& customerId) const {
    for (OwnerCard* card : cards_) {
        if (card->id() == customerId) {
            return card;
        }
    }
    return nullptr;
}

// Filters first, then makes new cards for the current layout; cards left in the hidden layout stay
// there until it is shown and rebuilt.
void CustomersPage::rebuildOwners() {
    listed_.clear();
    if (shown_) {
        for (int i = 0; i < shown_->customers.size(); ++i) {
            if (passes(shown_->customers[i], shown_->pets, query_)) {
                listed_.append(i);
            }
        }
    }
    QList<OwnerCard*> cards;
    QList<QWidget*> tiles;
    for (int index : listed_) {
        auto* card = new OwnerCard(this, shown_->customers[index]);
        cards.append(card);
        tiles.append(card);
    }
    if (wide_) {
        auto* column = static_cast<QVBoxLayout*>(listBody_->layout());
        while (column->count() > 1) { // the last item is the stretch
            QLayoutItem* item = column->takeAt(0);
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < cards.size(); ++i) {
            column->insertWidget(i, cards[i]);
        }
        // Counts the matches, not all customers: 3 matches among 40 owners read "宠主 · 3 位".
        ownerCount_->setText(kOwnersPrefix + QString::number(listed_.size()) + kOwnersSuffix);
        listScroll_->setVisible(!listed_.isEmpty());
        wideEmpty_->setVisible(listed_.isEmpty());
    } else if (narrowTiles_) {
        narrowTiles_->setChildren(tiles); // deletes the previous cards
        narrowTiles_->setVisible(!listed_.isEmpty());
        narrowEmpty_->setVisible(listed_.isEmpty());
    }
    // The old pointers in cards_ belong to cards deleted above, so the list is replaced before
    // markSelection() walks it. The new cards start unselected and get their mark there.
    cards_ = cards;
    markSelection();
}

void CustomersPage::markSelection() {
    // Compares with the owner found among the listed ones; with none found, every card is
    // unmarked.
    const std::optional<Customer> selected = selectedCustomer();
    for (OwnerCard* card : cards_) {
        card->setSelected(selected && card->id() == selected->id);
    }
}

QWidget* CustomersPage::buildDetails(const std::optional<Customer>& customer) const {
    // Covers nothing selected, an owner hidden by the query, and an id that the current snapshot
    // no longer has.
    if (!customer) {
        auto* empty = new EmptyState(kNoSelectionTitle, kNoSelectionText, kRecordsScene);
        empty->setObjectName(QStringLiteral("customer-no-selection"));
        return empty;
    }
    // Returned without a parent: rebuildDetails() places it and so gives it an owner.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("customer-details"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new CustomerProfileFacts(*customer, box));
    column->addWidget(new Divider(QString(), box));
    column->addWidget(new PageHeading(customer->name + kPetsSuffix, kPetsSubtitle, nullptr, box));
    const QList<Pet> pets = petsOf(*customer, shown_ ? shown_->pets : QList<Pet>{});
    if (pets.isEmpty()) {
        auto* empty = new EmptyState(kNoPetsTitle, kNoPetsText, kRecordsScene, nullptr, box);
        empty->setObjectName(QStringLiteral("customer-no-pets"));
        column->addWidget(empty);
    } else {
        QList<QWidget*> cards;
        for (const Pet& pet : pets) {
            cards.append(petCard(pet));
        }
        auto* tiles = new AdaptiveTiles(cards, kPetTileMinWidth, box);
        tiles->setObjectName(QStringLiteral("customer-pets"));
        column->addWidget(tiles);
    }
    column->addStretch(1);
    return box;
}

void CustomersPage::rebuildDetails() {
    QWidget* details = buildDetails(selectedCustomer());
    if (wide_) {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(details);
        detailScroll_->setWidget(holder); // deletes the previous details
        // setWidget() turned the filling on, so it is switched off again afterwards, as for the
        // owner list.
        holder->setAutoFillBackground(false);
    } else if (narrowDetailsSlot_) {
        // takeAt() returns null once the slot is empty, which ends the loop. Removing an item does
        // not delete its widget, so both are deleted here.
        while (QLayoutItem* item = narrowDetailsSlot_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        narrowDetailsSlot_->addWidget(details);
    } else {
        delete details;
        details = nullptr;
    }
    // Points to the details themselves, not to the padded holder the wide layout wraps around
    // them.
    details_ = details;
}

// The id is stored unchecked; one that is not listed shows the no-selection state. Only marks and
// details change, and the cards stay alive, because this is called from a card's own key and mouse
// handlers.
void CustomersPage::select(const QString& customerId) {
    selectedId_ = customerId;
    markSelection();
    rebuildDetails();
    if (wide_) {
        // The previous owner's details may have been scrolled down; the new ones start at the
        // member facts.
        detailScroll_->verticalScrollBar()->setValue(0);
    }
}

void CustomersPage::openDetails(const QString& customerId) {
    const bool pane = wide_;
    select(customerId);
    // The wide layout already shows the details beside the list, so the sheet is for the narrow
    // one only.
    if (pane || !shown_) {
        return;
    }
    const std::optional<Customer> customer = selectedCustomer();
    if (customer) {
        runDetached("customer profile", showCustomerProfile(this, *customer, shown_->pets));
    }
}

void CustomersPage::sync() {
    const StoreViewModel* vm = viewModel_.data();
    // An unchanged snapshot ends here, so other changes of the view model do not rebuild the
    // cards. With the view model gone or disposed, the page keeps the last snapshot it had.
    if (!vm || vm->disposed() || vm->snapshot() == shown_) {
        return;
    }
    shown_ = vm->snapshot();
    // The query and the selected id are left as they were, so both apply to the new snapshot.
    // Owners come first because listed_ still holds positions from the old one.
    if (laidOut_) {
        rebuildOwners();
        rebuildDetails();
    }
}
