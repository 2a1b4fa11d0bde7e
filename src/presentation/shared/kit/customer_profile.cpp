/*
 * Shows a customer's facts and, in a sheet, the pets that belong to that customer. The
 * CustomerProfileFacts constructor lays out empty labels once and leaves the filling to
 * setCustomer, which can run again later for another customer. buildCustomerProfile puts those
 * facts above one block for each matching pet, and showCustomerProfile hands the result to a sheet
 * and waits for it to close. The pet blocks are built once and do not follow a later setCustomer.
 */
#include "presentation/shared/kit/customer_profile.h"

#include "core/foundation/money.h"
#include "presentation/shared/brand_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

const QString CustomerProfileFacts::kBalancePrefix = QStringLiteral("储值余额 ");
const QString CustomerProfileFacts::kPointsPrefix = QStringLiteral("当前积分 ");
const QString CustomerProfileFacts::kTagsHeading = QStringLiteral("会员标签");
const QString CustomerProfileFacts::kNoTags = QStringLiteral("尚无会员标签");

namespace {

const QString kJoin = QStringLiteral(" · ");

// A fact on a pale rounded tile.
class FactTile : public QLabel {
public:
    explicit FactTile(QWidget* parent) : QLabel(parent) {
        // Plain text keeps a value that looks like markup from being rendered as rich text.
        setTextFormat(Qt::PlainText);
        setFont(KitFonts::strong());
        Brand::setTextColor(this, BrandColors::textPrimary());
        setContentsMargins(12, 8, 12, 8);
        // Fixed in both directions, the tile keeps the size of its text and margins instead of
        // stretching with the row.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitColors::subtle());
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // The base class opens a painter of its own on this widget, and only one may be active at
        // a time, so this one ends first. The text then lands on top of the tile.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

CustomerProfileFacts::CustomerProfileFacts(const Customer& customer, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    name_ = Brand::label(QString(), 22, QFont::Bold, BrandColors::textPrimary(), this);
    name_->setWordWrap(true);
    name_->setObjectName(QStringLiteral("customer-name"));
    column->addWidget(name_);
    column->addSpacing(4);
    contact_ = Brand::label(QString(), 14, QFont::Normal, BrandColors::textSecondary(), this);
    contact_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contact_->setWordWrap(true);
    contact_->setObjectName(QStringLiteral("customer-contact"));
    column->addWidget(contact_);
    column->addSpacing(14);

    auto* facts = new QWidget(this);
    // The flow layout moves the second tile to a new line when both do not fit side by side.
    auto* factFlow = new FlowLayout(facts, 10, 10);
    balance_ = new FactTile(facts);
    balance_->setObjectName(QStringLiteral("customer-balance"));
    points_ = new FactTile(facts);
    points_->setObjectName(QStringLiteral("customer-points"));
    factFlow->addWidget(balance_);
    factFlow->addWidget(points_);
    column->addWidget(facts);
    column->addSpacing(16);

    column->addWidget(Brand::label(kTagsHeading, 14, QFont::Bold, BrandColors::textPrimary(), this));
    column->addSpacing(8);
    tags_ = new QWidget(this);
    new FlowLayout(tags_, 8, 8);
    column->addWidget(tags_);
    // Must come last: setCustomer writes to all the labels and to the layout of tags_, which have
    // to exist by then.
    setCustomer(customer);
}

// Replaces every shown value. The texts are overwritten in place, while the tags are rebuilt from
// nothing because their number may differ.
void CustomerProfileFacts::setCustomer(const Customer& customer) {
    name_->setText(customer.name);
    contact_->setText(customer.mobile + kJoin + customer.level);
    balance_->setText(kBalancePrefix + money(customer.balance));
    points_->setText(kPointsPrefix + QString::number(customer.points));
    QLayout* flow = tags_->layout();
    // takeAt gives up the layout item but leaves its widget a child of tags_, so both are deleted
    // here. Without deleting the widget, old pills would stay on screen beneath the new ones. The
    // loop ends when the layout is empty, which is at once on the first call.
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (customer.tags.isEmpty()) {
        auto* none = Brand::label(kNoTags, 13, QFont::Normal, BrandColors::textSecondary(), tags_);
        none->setObjectName(QStringLiteral("customer-no-tags"));
        flow->addWidget(none);
    } else {
        for (const QString& tag : customer.tags) {
            flow->addWidget(new StatusPill(tag, BrandColors::primary(), tags_));
        }
    }
}

// The returned widget has no parent, so the caller has to take it over. A pet is matched by
// comparing its ownerId with the customer's id, so `pets` may hold those of other customers too.
QWidget* buildCustomerProfile(const Customer& customer, const QList<Pet>& pets) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("customer-profile"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomerProfileFacts(customer, content));
    column->addSpacing(18);
    column->addWidget(new Divider({}, content));
    column->addSpacing(18);
    column->addWidget(Brand::label(kCustomerPetsHeading, 16, QFont::Bold, BrandColors::textPrimary(), content));
    column->addSpacing(12);

    // Tells a list without a match from one with matches: a list that holds only other customers'
    // pets still ends in the "no pets" line.
    bool any = false;
    for (const Pet& pet : pets) {
        if (pet.ownerId != customer.id) {
            continue;
        }
        any = true;
        auto* block = new QWidget(content);
        block->setObjectName(QStringLiteral("customer-pet"));
        auto* row = new QHBoxLayout(block);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        // Aligned to the top so that the avatar stays beside the title when the lines next to it
        // wrap or a caution makes the block taller.
        row->addWidget(new PetAvatar(pet.species, 44, block), 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(3);
        auto* title = Brand::label(pet.name + kJoin + pet.breed, 15, QFont::Bold, BrandColors::textPrimary(), block);
        title->setWordWrap(true);
        lines->addWidget(title);
        auto* facts = Brand::label(pet.age + kJoin + pet.weight, 13, QFont::Normal, BrandColors::textSecondary(), block);
        facts->setWordWrap(true);
        lines->addWidget(facts);
        if (!pet.caution.isEmpty()) {
            lines->addSpacing(6);
            lines->addWidget(new Note(pet.caution, true, block));
        }
        row->addLayout(lines, 1);
        column->addWidget(block);
        column->addSpacing(14);
    }
    if (!any) {
        auto* none = Brand::label(kCustomerNoPets, 14, QFont::Normal, BrandColors::textSecondary(), content);
        none->setObjectName(QStringLiteral("customer-no-pets"));
        column->addWidget(none);
    }
    return content;
}

// The customer and the pets are taken by value: a coroutine keeps its parameters in its own frame,
// so no reference to a caller's temporary is held while the sheet is open.
QCoro::Task<void> showCustomerProfile(QWidget* page, Customer customer, QList<Pet> pets) {
    co_await sheetDialog(page, buildCustomerProfile(customer, pets), kCustomerProfileTitle, nullptr, Sheet::ScanRule::giveWay);
}
