/*
 * Shows the day's figures of a store as metric tiles, and for an experience store also the income
 * by category and the payments by method. One class serves two pages: with `shift` set it leaves
 * out the income section and adds a warning and a button that opens the handover summary. The
 * constructor decides once which sections exist; from then on each `changed` signal of the view
 * model runs `sync`, which refills the tiles and passes on to the income and payment rows. Those
 * rows are rebuilt only when their entries differ from the ones last shown. The handover sheet
 * reads the same view model, but only at the moment it is opened.
 */
#include "presentation/management/views/reports_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/management/views/management_texts.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace ReportsText;
using namespace page_parts;

namespace {

constexpr int kMetricMinWidth = 220;

// The share of one entry in the sum, drawn as a bar on a pale track.
class ShareBar : public QWidget {
public:
    // The share is clamped to 0..1, so a negative or oversized ratio still draws inside the track.
    // The description gives the rounded percentage to assistive tools: 0.256 is read as "26%".
    ShareBar(qreal share, QWidget* parent) : QWidget(parent), share_(qBound(0.0, share, 1.0)) {
        setObjectName(QStringLiteral("share-bar"));
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleDescription(QString::number(qRound(share_ * 100)) + QStringLiteral("%"));
    }
    qreal share() const { return share_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        const qreal radius = track.height() / 2;
        painter.setBrush(KitColors::primaryTint());
        painter.drawRoundedRect(track, radius, radius);
        if (share_ > 0) {
            QRectF fill = track;
            // A fill narrower than the bar's height could not show its round ends, so that height
            // is the least width. On a track 200 wide and 8 high, a share of 0.01 would give 2 and
            // is drawn 8 wide; a share of 0 draws no fill at all.
            fill.setWidth(qMax(track.height(), track.width() * share_));
            painter.setBrush(BrandColors::primary());
            painter.drawRoundedRect(fill, radius, radius);
        }
    }

private:
    qreal share_;
};

// Copies the map into a list, in the map's own order, so that the sync methods can keep it and
// compare it with the next one by `==`. An amount without a value stays in the list as an empty
// optional.
QList<QPair<QString, std::optional<qint64>>> entriesOf(const InsertionOrderedMap<std::optional<qint64>>& map) {
    QList<QPair<QString, std::optional<qint64>>> entries;
    for (const auto& [key, value] : map) {
        entries.append({key, value});
    }
    return entries;
}

// Empties a layout whose items are plain widgets; widgets inside a nested layout would not be
// reached.
void clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // `deleteLater` waits for the event loop, so without hiding, the old row would stay
            // visible beside the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        // `takeAt` hands the item over to the caller, and deleting it does not delete the widget
        // it held.
        delete item;
    }
}

AmountText* amountText(const QString& text, qreal pixelSize, QWidget* parent) {
    return new AmountText(text, TextStyle{.pixelSize = pixelSize, .weight = QFont::Bold, .color = BrandColors::textPrimary()},
                          parent);
}

} // namespace

// One figure tile: the label with its icon on one line, the value in large bold type below it,
// and the footer "当日口径".
class ReportsPage::Metric : public Surface {
public:
    Metric(const QString& name, const QString& label, char16_t glyph, const QColor& accent, QWidget* parent)
        : Surface(nullptr, 16, BrandColors::surface(), parent) {
        setObjectName(name);
        auto* body = new QWidget(this);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(glyphTile(glyph, accent, 30, body));
        auto* labelText = Brand::label(label, 14, QFont::Medium, BrandColors::textSecondary(), body);
        labelText->setObjectName(QStringLiteral("metric-label"));
        labelText->setWordWrap(true);
        top->addWidget(labelText, 1);
        column->addLayout(top);
        // The tile starts with the text for a missing figure and keeps it until `sync` has a
        // usable view model to read.
        value_ = amountText(kNoFigure, 26, body);
        value_->setObjectName(QStringLiteral("metric-value"));
        column->addWidget(value_);
        auto* footer = Brand::label(kMetricFooter, 12, QFont::Normal, KitColors::textMuted(), body);
        footer->setObjectName(QStringLiteral("metric-footer"));
        column->addWidget(footer);
        setChild(body);
    }
    void setValue(const QString& value) { value_->setText(value); }

private:
    AmountText* value_;
};

// A null `clock` falls back to the system clock. A null `viewModel` is accepted too: the page then
// gets the layout of a live store, and its figures stay at their starting text.
ReportsPage::ReportsPage(StoreViewModel* viewModel, bool shift, std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), shift_(shift), clock_(clock ? std::move(clock) : Clock::system()) {
    setObjectName(shift ? QStringLiteral("shift-page") : QStringLiteral("reports-page"));
    column_ = ScrollingColumn::fill(this);

    // Read once, here. Which tiles and sections the page has does not follow a later change of the
    // view model's mode.
    const bool experience = viewModel && viewModel->isExperience();
    heading_ = new PageHeading(shift ? kShiftTitle : kReportsTitle, QString());
    column_->add(heading_);

    paid_ = new Metric(QStringLiteral("metric-paid-amount"), kPaidAmount, glyphs::kPayments, BrandColors::primary(), nullptr);
    orders_ = new Metric(QStringLiteral("metric-paid-orders"), kPaidOrders, glyphs::kReceipt, KitColors::success(), nullptr);
    QList<QWidget*> tiles{paid_, orders_};
    // Only the experience store gets the refund and net tiles, which is why `sync` tests both
    // pointers before using them.
    if (experience) {
        refunds_ = new Metric(QStringLiteral("metric-refund-total"), kRefundTotal, glyphs::kRefund, KitColors::amber(), nullptr);
        net_ = new Metric(QStringLiteral("metric-net-amount"), kNetAmount, glyphs::kSavings, KitColors::success(), nullptr);
        tiles << refunds_ << net_;
    }
    auto* metrics = new AdaptiveTiles(tiles, kMetricMinWidth);
    metrics->setObjectName(QStringLiteral("report-metrics"));
    column_->add(metrics);

    description_ = new Note(QString());
    description_->setObjectName(QStringLiteral("report-description"));
    column_->add(description_);

    // A live store has no breakdown by category or payment method on this page, so an empty state
    // takes that place. The early return leaves both row layouts unbuilt, and `syncIncome` and
    // `syncPayments` then return at once.
    if (!experience) {
        auto* empty = new EmptyState(kLiveEmptyTitle, kLiveEmptyText, kLiveEmptyScene);
        auto* surface = new Surface(empty, 28);
        surface->setObjectName(QStringLiteral("report-live-empty"));
        column_->add(surface);
        // Fills the page right away, since `changed` is only emitted on later updates.
        sync();
        if (viewModel) {
            connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
        }
        return;
    }

    // The shift page has no income section; `incomeRows_` is not set there and `syncIncome` skips
    // it.
    if (!shift) {
        column_->add(sectionHeading(kIncomeTitle, kIncomeSubtitle));
        auto* rows = new QWidget;
        incomeRows_ = new QVBoxLayout(rows);
        incomeRows_->setContentsMargins(0, 0, 0, 0);
        incomeRows_->setSpacing(14);
        auto* surface = new Surface(rows, 18);
        surface->setObjectName(QStringLiteral("report-income"));
        column_->add(surface);
    }

    column_->add(sectionHeading(kPaymentsTitle, kPaymentsSubtitle));
    auto* payments = new QWidget;
    auto* paymentsColumn = new QVBoxLayout(payments);
    paymentsColumn->setContentsMargins(0, 0, 0, 0);
    paymentsColumn->setSpacing(12);
    // The payment rows get a widget of their own, so that clearing them on an update leaves the
    // divider, warning and button below untouched.
    auto* rows = new QWidget(payments);
    paymentRows_ = new QVBoxLayout(rows);
    paymentRows_->setContentsMargins(0, 0, 0, 0);
    paymentRows_->setSpacing(10);
    paymentsColumn->addWidget(rows);
    if (shift) {
        paymentsColumn->addWidget(new Divider(QString(), payments));
        auto* warning = new Note(kShiftWarning, true, payments);
        warning->setObjectName(QStringLiteral("shift-warning"));
        paymentsColumn->addWidget(warning);
        // The callback is stored in the button's spec, so it holds a guarded pointer and does
        // nothing once the page is gone.
        QPointer<ReportsPage> self(this);
        auto* check = new ActionButton(ActionButtonSpec{.label = kCheckHandover,
                                                        .onPressed =
                                                            [self] {
                                                                if (self) {
                                                                    // A button callback cannot await, so the coroutine
                                                                    // is started detached from it.
                                                                    runDetached("handover summary", self->showHandover());
                                                                }
                                                            },
                                                        .style = ActionStyle::primary},
                                       payments);
        check->setObjectName(QStringLiteral("shift-check-handover"));
        paymentsColumn->addWidget(check, 0, Qt::AlignLeft);
    }
    auto* surface = new Surface(payments, 18);
    surface->setObjectName(QStringLiteral("report-payments"));
    column_->add(surface);

    sync();
    if (viewModel) {
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

// Brings all shown figures in line with the view model. It can be called at any time: with the
// view model gone or disposed it returns and leaves the last figures standing.
void ReportsPage::sync() {
    const StoreViewModel* vm = viewModel_.data();
    if (!vm || vm->disposed()) {
        return;
    }
    heading_->setSubtitle(dayKey(clock_->now()) + QStringLiteral(" · ") + vm->store().name);
    const StoreSnapshot& snapshot = *vm->snapshot();
    // An absent amount and an amount of zero are different things: the first shows the no-figure
    // text, the second is formatted as money. The order count below follows the same rule.
    paid_->setValue(snapshot.paidAmount ? money(*snapshot.paidAmount) : kNoFigure);
    orders_->setValue(snapshot.paidOrders ? QString::number(*snapshot.paidOrders) + kOrdersSuffix : kNoFigure);
    if (refunds_) {
        refunds_->setValue(money(vm->refundTotal()));
    }
    if (net_) {
        const std::optional<qint64> net = vm->netAmount();
        net_->setValue(net ? money(*net) : kNoFigure);
    }
    description_->setText(snapshot.metricDescription.isEmpty() ? kNoDescription : snapshot.metricDescription);
    syncIncome(*vm);
    syncPayments(*vm);
}

void ReportsPage::syncIncome(const StoreViewModel& vm) {
    if (!incomeRows_) {
        return;
    }
    const auto entries = entriesOf(vm.experienceCategoryTotals());
    // `changed` also fires for updates that do not touch these totals, and rebuilding would then
    // replace widgets for nothing. The flag covers the first call, where an empty list would
    // otherwise equal the still empty `incomeShown_` and count as already built.
    if (incomeBuilt_ && entries == incomeShown_) {
        return;
    }
    incomeBuilt_ = true;
    incomeShown_ = entries;
    clear(incomeRows_);
    // The sum is optional like the amounts, so that `addAmounts` can report a total it cannot
    // give. It has to be complete before the rows are made, because each bar divides by it.
    std::optional<qint64> sum = 0;
    for (const auto& entry : entries) {
        sum = addAmounts(sum, entry.second);
    }
    auto* host = incomeRows_->parentWidget();
    for (const auto& [label, amount] : entries) {
        auto* row = new QWidget(host);
        row->setObjectName(QStringLiteral("income-row"));
        row->setAccessibleName(label);
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        auto* name = Brand::label(label, 14, QFont::Medium, BrandColors::textPrimary(), row);
        name->setObjectName(QStringLiteral("income-label"));
        line->addWidget(name, 1);
        auto* value = amountText(money(amount), 15, row);
        value->setObjectName(QStringLiteral("income-amount"));
        line->addWidget(value, 0, Qt::AlignRight);
        column->addLayout(line);
        // Empty bars when nothing was sold, or a figure was refused: there is no share to show.
        column->addWidget(new ShareBar(amount && sum > 0 ? qreal(*amount) / qreal(*sum) : 0.0, row));
        incomeRows_->addWidget(row);
    }
}

// Works like `syncIncome`, with its own flag and list, but the rows carry a wallet tile instead of
// a share bar, so no sum is needed.
void ReportsPage::syncPayments(const StoreViewModel& vm) {
    if (!paymentRows_) {
        return;
    }
    const auto entries = entriesOf(vm.experiencePaymentTotals());
    if (paymentsBuilt_ && entries == paymentsShown_) {
        return;
    }
    paymentsBuilt_ = true;
    paymentsShown_ = entries;
    clear(paymentRows_);
    auto* host = paymentRows_->parentWidget();
    for (const auto& [label, amount] : entries) {
        auto* row = new QWidget(host);
        row->setObjectName(QStringLiteral("payment-row"));
        row->setAccessibleName(label);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(glyphTile(glyphs::kWallet, BrandColors::primary(), 32, row));
        auto* name = Brand::label(label, 14, QFont::Medium, BrandColors::textPrimary(), row);
        name->setObjectName(QStringLiteral("payment-label"));
        line->addWidget(name, 1);
        auto* value = amountText(money(amount), 15, row);
        value->setObjectName(QStringLiteral("payment-amount"));
        line->addWidget(value, 0, Qt::AlignRight);
        paymentRows_->addWidget(row);
    }
}

// Builds the body of the handover sheet from the figures as they are now; the labels are not
// connected to the view model and do not change while the sheet is open. The widget is returned
// without a parent, so the caller has to pass it on to an owner.
QWidget* ReportsPage::buildHandover(const StoreViewModel& vm) const {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("handover-summary"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const auto line = [&](const QString& text) {
        auto* label = Brand::label(text, 15, QFont::Normal, BrandColors::textPrimary(), content);
        label->setObjectName(QStringLiteral("handover-line"));
        label->setWordWrap(true);
        column->addWidget(label);
    };
    const StoreSnapshot& snapshot = *vm.snapshot();
    const SessionPtr& session = vm.session();
    // Without a session the line is still shown, with an empty name.
    line(kHandoverOperator + (session ? session->operatorIdentity().displayName : QString()));
    // Counts the orders listed in the snapshot, whereas the tile on the page shows the snapshot's
    // separate `paidOrders` figure.
    line(kHandoverOrders + QString::number(snapshot.orders.size()) + kOrdersSuffix);
    line(kHandoverPaid + (snapshot.paidAmount ? money(*snapshot.paidAmount) : kNoFigure));
    line(kHandoverRefund + money(vm.refundTotal()));
    const std::optional<qint64> net = vm.netAmount();
    auto* netLine = amountText(kHandoverNet + (net ? money(*net) : kNoFigure), 22, content);
    netLine->setObjectName(QStringLiteral("handover-net"));
    column->addWidget(netLine);
    auto* note = new Note(kHandoverNote, false, content);
    note->setObjectName(QStringLiteral("handover-note"));
    column->addWidget(note);
    return content;
}

QCoro::Task<void> ReportsPage::showHandover() {
    const StoreViewModel* vm = viewModel_.data();
    // The view model may have gone between the button being built and being pressed; then no sheet
    // opens.
    if (!vm || vm->disposed()) {
        co_return;
    }
    // The summary submits nothing: closing the sheet is all that can be done with it.
    QCoro::Task<std::optional<QVariant>> sheet = sheetDialog(this, buildHandover(*vm), kHandoverTitle);
    // The sheet's result is dropped, and nothing after this point uses the page or the view model,
    // so neither has to outlive the wait.
    co_await std::move(sheet);
}
