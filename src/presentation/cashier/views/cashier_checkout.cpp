/*
 * Runs the two dialogs that need a decision from the cashier page: settling the bill and choosing
 * the customer and pet. checkoutBill() prepares a quote, shows it in a CheckoutContent sheet, and
 * after a settlement shows a second sheet that can lead on to the pharmacy module.
 * selectCustomer() shows a PickerContent, which works on its own copies and hands them to the view
 * model on confirmation. In both, a button handler does the work and closes the sheet, and the
 * waiting coroutine continues after that. Widgets and the view model are held by QPointer across
 * the waits.
 */
#include "presentation/cashier/views/cashier_page.h"
#include "presentation/cashier/views/cashier_page_parts.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/views/cashier_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

using namespace CashierText;

namespace cashier_detail {

// The label wraps and takes the spare width, while the amount keeps its natural width at the
// right, so a long label does not squeeze the figure.
QWidget* moneyRow(const QString& label, const QString& amount, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("money-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto* name = Brand::label(label, 14, QFont::Normal, BrandColors::textSecondary(), row);
    name->setObjectName(QStringLiteral("money-row-label"));
    name->setWordWrap(true);
    layout->addWidget(name, 1);
    auto* value = new AmountText(amount, TextStyle{.pixelSize = 15, .weight = QFont::Bold, .color = BrandColors::textPrimary()}, row);
    value->setObjectName(QStringLiteral("money-row-amount"));
    layout->addWidget(value, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

namespace {

// The order here is the order of the chips. The texts serve as labels and also as the values
// passed to settle().
const QStringList& paymentMethods() {
    static const QStringList methods{kWeChat, kAlipay, kCash};
    return methods;
}

// The bill of one quote: it keeps that quote's amounts, follows the view model's busy flag and
// message, and holds the chosen payment method.
class CheckoutContent : public QWidget {
public:
    // The amounts are written once from the given quote and are not touched by sync(), so the bill
    // keeps showing what it was opened with. The content is made without a parent and is handed to
    // sheetDialog() by the caller.
    CheckoutContent(StoreViewModel* viewModel, const QuotedBill& quote) : viewModel_(viewModel), quote_(quote) {
        setObjectName(QStringLiteral("checkout-content"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* warning = new Note(kNoRealMoney, true, this);
        warning->setObjectName(QStringLiteral("checkout-warning"));
        column->addWidget(warning);
        column->addSpacing(4);
        column->addWidget(moneyRow(kSubtotalLabel, money(quote.subtotal), this));
        column->addWidget(moneyRow(kDiscountLabel, kDiscountPrefix + money(quote.discount), this));
        column->addWidget(new Divider(QString(), this));
        column->addWidget(moneyRow(kPayableLabel, money(quote.payable), this));
        column->addSpacing(6);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(10);
        for (const QString& method : paymentMethods()) {
            auto* chip = new SelectionChip(method, method == method_, {}, BrandColors::primarySoft(), this);
            chip->setObjectName(QStringLiteral("checkout-method-") + method);
            chips->addWidget(chip);
            chips_.append(chip);
        }
        chips->addStretch(1);
        column->addLayout(chips);
        message_ = new Note(QString(), true, this);
        message_->setObjectName(QStringLiteral("checkout-message"));
        column->addWidget(message_);

        // The footer is a separate widget without a parent, not a child of this content. The
        // caller passes it to the sheet through footer(), and later code reaches it by QPointer.
        footer_ = new QWidget;
        auto* footerColumn = new QVBoxLayout(footer_);
        footerColumn->setContentsMargins(0, 0, 0, 0);
        confirm_ = new ActionButton(ActionButtonSpec{.label = kConfirmPrefix + money(quote.payable), .onPressed = {}, .expand = true},
                                    footer_);
        confirm_->setObjectName(QStringLiteral("checkout-confirm"));
        confirm_->setDefault(true);
        footerColumn->addWidget(confirm_);

        sync();
        if (viewModel) {
            connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
        }
    }

    QWidget* footer() const { return footer_; }

private:
    // sync() has to follow the change, because the confirm handler holds a copy of the method and
    // would otherwise settle with the previous one.
    void choose(const QString& method) {
        method_ = method;
        sync();
    }

    // Refreshes chips, message and confirm button after a choice or a change in the view model. A
    // missing view model counts as busy, which takes the handlers away and leaves the bill inert.
    void sync() {
        StoreViewModel* vm = viewModel_.data();
        const bool busy = !vm || vm->busy();
        for (SelectionChip* chip : chips_) {
            const QString method = chip->text();
            chip->setSelected(method == method_);
            // The chip's own on/off value is ignored. Pressing the chosen chip selects it again,
            // so one method stays chosen.
            chip->setOnChanged(busy ? std::function<void(bool)>() : [this, method](bool) { choose(method); });
        }
        const std::optional<QString> message = vm ? vm->message() : std::nullopt;
        message_->setVisible(message.has_value());
        if (message) {
            message_->setText(*message);
        }
        confirm_->setLoading(busy);
        QPointer<QWidget> footer(footer_);
        QPointer<StoreViewModel> model(vm);
        const QString method = method_;
        // The handler carries copies of what it needs and no pointer to this content, so the
        // settlement can go on after the content is destroyed.
        confirm_->setOnPressed(busy ? std::function<void()>() : [footer, model, method] {
            runDetached("experience settle", settling(footer, model, method));
        });
    }

    // The arguments are taken by value and live in the coroutine. That matters because sync() can
    // replace the handler that started it while the settlement is still running.
    static QCoro::Task<void> settling(QPointer<QWidget> footer, QPointer<StoreViewModel> viewModel, QString method) {
        // Busy is tested again at the start, so a second press that arrives before the button is
        // refreshed does not start another settlement.
        if (!viewModel || viewModel->busy()) {
            co_return;
        }
        QCoro::Task<std::optional<SaleOrder>> settle = viewModel->settle(method);
        const std::optional<SaleOrder> order = co_await std::move(settle);
        // The sheet closes only when an order came back. Otherwise it stays open, and sync() shows
        // any message the view model has set. The value true is what checkoutBill() reads as
        // settled.
        if (order && footer) {
            closeSheet(footer, true);
        }
    }

    QPointer<StoreViewModel> viewModel_;
    QuotedBill quote_;
    // The starting value must be one of paymentMethods(), or no chip would be selected at first.
    QString method_ = kWeChat;
    QList<SelectionChip*> chips_;
    Note* message_;
    QWidget* footer_;
    ActionButton* confirm_;
};

} // namespace

// Takes the cart from quote to settlement. The conditions are tested from left to right, so the
// quote is read only after prepareQuote() has succeeded; if either fails, no sheet opens.
QCoro::Task<void> checkoutBill(QPointer<QWidget> page, QPointer<StoreViewModel> viewModel) {
    if (!page || !viewModel || !viewModel->prepareQuote() || !viewModel->quote()) {
        co_return;
    }
    auto* content = new CheckoutContent(viewModel, *viewModel->quote());
    // A QCoro task starts running when it is called, so the sheet is requested here and awaited
    // below. That leaves a point in between to set the Enter guard before any answer is waited
    // for.
    QCoro::Task<std::optional<QVariant>> reviewing = sheetDialog(page, content, kCheckoutTitle, content->footer());
    guardSheetEnter(content); // it collects: no scanner's stray Enter settles it
    const std::optional<QVariant> settled = co_await std::move(reviewing);
    // A sheet dismissed without settling gives no value or not true, and the function ends. The
    // page is tested as well, since it may have been closed or left during the wait.
    if (!settled || !settled->toBool() || !page || !page->isVisible()) {
        co_return;
    }

    auto* done = new QWidget;
    done->setObjectName(QStringLiteral("checkout-done"));
    auto* column = new QVBoxLayout(done);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* art = new BrandArt(kDoneArt, 180, 140, done);
    art->setFixedSize(180, 140);
    column->addWidget(art, 0, Qt::AlignHCenter);
    auto* text = new WrappedLabel(kDoneText, 14, QFont::Normal, BrandColors::textSecondary(), done);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    auto* footer = new QWidget;
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    // The handler can use the plain footer pointer because the button is the footer's child and
    // cannot outlive it.
    auto* toPharmacy = new ActionButton(
        ActionButtonSpec{.label = kToPharmacy, .onPressed = [footer] { closeSheet(footer, true); }, .icon = KitIcons::kMedication, .expand = true},
        footer);
    toPharmacy->setObjectName(QStringLiteral("checkout-to-pharmacy"));
    toPharmacy->setDefault(true);
    footerColumn->addWidget(toPharmacy);
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(page, done, kDoneTitle, footer);
    const std::optional<QVariant> answer = co_await std::move(showing);
    // The module changes after the sheet has returned, and only on the button's true. Dismissing
    // the sheet leaves the user where they were.
    if (answer && answer->toBool() && viewModel) {
        viewModel->navigate(ModuleKey::pharmacy);
    }
}

} // namespace cashier_detail

// ---------------------------------------------------------------------------------------------

namespace {

// A choice of the customer picker: a mark, the title and subtitle, and a check mark when chosen.
class ChoiceCard : public QAbstractButton {
public:
    // A glyph of 0 means no mark at the left. The height is at least 52 and grows with the fonts:
    // a title of 20 and a subtitle of 16 give 20 + 16 + 2 + 24 = 62, while the title alone gives
    // 44 and is raised to 52.
    ChoiceCard(char16_t glyph, const QString& title, const QString& subtitle, QWidget* parent)
        : QAbstractButton(parent), glyph_(glyph), title_(title), subtitle_(subtitle) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setCheckable(true);
        setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral("，") + subtitle);
        titleFont_ = KitFonts::strong();
        subtitleFont_ = KitFonts::note();
        const int textHeight = QFontMetrics(titleFont_).height() + (subtitle.isEmpty() ? 0 : QFontMetrics(subtitleFont_).height() + 2);
        setMinimumHeight(qMax(52, textHeight + 24));
    }
    QSize sizeHint() const override { return {360, minimumHeight()}; }

protected:
    // QAbstractButton calls this on a click and would toggle the check mark. With an empty body
    // the click signal is still sent, and PickerContent::sync() sets the mark from the actual
    // choice.
    void nextCheckState() override {} // the picker decides
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const bool chosen = isChecked();
        // The inset is half the pen's width, 1 for the chosen card's two-pixel border and 0.5
        // otherwise, so the border is not cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(chosen ? 1 : 0.5, chosen ? 1 : 0.5, chosen ? -1 : -0.5, chosen ? -1 : -0.5);
        painter.setPen(QPen(chosen ? BrandColors::primary() : BrandColors::border(), chosen ? 2 : 1));
        painter.setBrush(chosen ? BrandColors::primarySoft() : BrandColors::surface());
        painter.drawRoundedRect(box, 12, 12);
        int left = 16;
        if (glyph_) {
            BrandIcons::paint(painter, QRectF(left, 0, 24, height()), glyph_, BrandColors::icon(), 22);
            left += 34;
        }
        // Leaves room for the check mark, which starts 44 pixels from the right edge. At a width
        // of 360 the text runs from 16 to 308, or from 50 when there is a glyph.
        const int right = width() - 52;
        const QFontMetrics titleMetrics(titleFont_);
        const QFontMetrics subMetrics(subtitleFont_);
        const int textHeight = titleMetrics.height() + (subtitle_.isEmpty() ? 0 : subMetrics.height() + 2);
        // Title and subtitle are centred as one block: at a height of 62 with 38 of text, the
        // title starts at 12.
        int top = (height() - textHeight) / 2;
        painter.setPen(BrandColors::textPrimary());
        painter.setFont(titleFont_);
        painter.drawText(QRect(left, top, right - left, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(title_, Qt::ElideRight, right - left));
        if (!subtitle_.isEmpty()) {
            top += titleMetrics.height() + 2;
            painter.setPen(BrandColors::textSecondary());
            painter.setFont(subtitleFont_);
            painter.drawText(QRect(left, top, right - left, subMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             subMetrics.elidedText(subtitle_, Qt::ElideRight, right - left));
        }
        const char16_t mark = chosen ? KitIcons::kCheckCircle : char16_t(0xE836); // an empty circle
        BrandIcons::paint(painter, QRectF(width() - 44, 0, 28, height()), mark,
                          chosen ? BrandColors::primary() : KitColors::textMuted(), 22);
        if (Brand::showsFocusRing(this)) {
            Brand::paintFocusRing(painter, box, 12);
        }
    }

private:
    char16_t glyph_;
    QString title_;
    QString subtitle_;
    QFont titleFont_;
    QFont subtitleFont_;
};

// The picker's working choice, which reaches the view model only on "确认选择".
class PickerContent : public QWidget {
public:
    // Starts from the given customer and pet and builds one card per customer in the snapshot,
    // each followed by a block with that customer's pets. The snapshot is read during construction
    // only, and the handlers keep copies of what they choose.
    PickerContent(const StoreSnapshot& snapshot, std::optional<Customer> customer, std::optional<Pet> pet)
        : customer_(std::move(customer)), pet_(std::move(pet)) {
        setObjectName(QStringLiteral("customer-picker"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        walkIn_ = new ChoiceCard(KitIcons::kPerson, kWalkInRetail, QString(), this);
        walkIn_->setObjectName(QStringLiteral("picker-walk-in"));
        connect(walkIn_, &QAbstractButton::clicked, this, [this] {
            // A walk-in has no pet either, so both are cleared together.
            customer_.reset();
            pet_.reset();
            sync();
        });
        column->addWidget(walkIn_);
        for (const Customer& customer : snapshot.customers) {
            Entry entry;
            entry.customer = customer;
            entry.card = new ChoiceCard(0, customer.name, customer.mobile + QStringLiteral(" · ") + customer.level, this);
            entry.card->setObjectName(QStringLiteral("picker-customer-") + customer.id);
            connect(entry.card, &QAbstractButton::clicked, this, [this, customer] {
                customer_ = customer;
                // The pet is dropped with each click on a customer, even the one already chosen.
                // This keeps a pet from staying with another owner, and it is also the way to undo
                // a pet choice.
                pet_.reset();
                sync();
            });
            column->addWidget(entry.card);
            entry.pets = new QWidget(this);
            auto* flow = new FlowLayout(entry.pets, 8, 8);
            flow->setContentsMargins(8, 0, 0, 4);
            for (const Pet& pet : snapshot.pets) {
                if (pet.ownerId != customer.id) {
                    continue;
                }
                // The chip's on/off value is ignored, so pressing a chosen pet keeps it chosen.
                auto* chip = new SelectionChip(pet.name + QStringLiteral(" · ") + pet.breed, false, [this, pet](bool) {
                    pet_ = pet;
                    sync();
                }, BrandColors::primarySoft(), entry.pets);
                chip->setObjectName(QStringLiteral("picker-pet-") + pet.id);
                // The id travels with the chip so that sync() can match it; the visible text is no
                // key, as two pets may share a name and breed.
                chip->setProperty("petId", pet.id);
                flow->addWidget(chip);
                entry.chips.append(chip);
            }
            column->addWidget(entry.pets);
            // The list stores a copy of the entry, so the card, block and chips must all be filled
            // in before this line.
            entries_.append(entry);
        }
        sync();
    }

    const std::optional<Customer>& customer() const { return customer_; }
    const std::optional<Pet>& pet() const { return pet_; }

private:
    struct Entry {
        Customer customer;
        ChoiceCard* card = nullptr;
        QWidget* pets = nullptr;
        QList<SelectionChip*> chips;
    };

    // Derives every mark from customer_ and pet_, which are the one source of the choice.
    // Customers and pets are compared by id.
    void sync() {
        walkIn_->setChecked(!customer_);
        walkIn_->update();
        for (const Entry& entry : entries_) {
            const bool chosen = customer_ && customer_->id == entry.customer.id;
            entry.card->setChecked(chosen);
            entry.card->update();
            // Pets appear under the chosen customer alone, and a customer without pets gets no
            // empty block.
            entry.pets->setVisible(chosen && !entry.chips.isEmpty());
            for (SelectionChip* chip : entry.chips) {
                chip->setSelected(chosen && pet_ && pet_->id == chip->property("petId").toString());
            }
        }
    }

    std::optional<Customer> customer_;
    std::optional<Pet> pet_;
    ChoiceCard* walkIn_;
    QList<Entry> entries_;
};

} // namespace

// Lets the user pick a customer and pet. The view model is written only by the confirm button, so
// dismissing the sheet leaves the earlier choice in place.
QCoro::Task<void> selectCustomer(QPointer<QWidget> page, QPointer<StoreViewModel> viewModel) {
    if (!page || !viewModel) {
        co_return;
    }
    auto* content = new PickerContent(*viewModel->snapshot(), viewModel->customer(), viewModel->pet());
    auto* footer = new QWidget;
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    // The handler belongs to the footer while the picker is a separate widget, so it tracks the
    // picker weakly instead of relying on which one is destroyed first.
    QPointer<PickerContent> picker(content);
    auto* confirm = new ActionButton(ActionButtonSpec{.label = kConfirmChoice,
                                                      .onPressed =
                                                          [footer, picker, viewModel] {
                                                              // Customer and pet are passed in one call, so the
                                                              // view model receives a matching pair. The sheet
                                                              // closes in either case.
                                                              if (picker && viewModel) {
                                                                  viewModel->selectCustomer(picker->customer(), picker->pet());
                                                              }
                                                              closeSheet(footer, true);
                                                          },
                                                      .expand = true},
                                     footer);
    confirm->setObjectName(QStringLiteral("picker-confirm"));
    confirm->setDefault(true);
    footerColumn->addWidget(confirm);
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(page, content, kPickerTitle, footer, Sheet::ScanRule::giveWay);
    co_await std::move(showing);
}
