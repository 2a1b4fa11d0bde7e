/*
 * Lets a cashier look up an existing payment order by its id and shows the outcome as one of
 * several exclusive views. Input travels one way: verify() hands the field's text to the view
 * model, whose changed signal leads back to sync(), which redraws the page from the view model's
 * current state. shown() decides which view applies, and syncOrder() fills in the order when there
 * is one. The constructor has to build every widget before the first sync(), since sync() uses
 * them without null checks. The helper widgets at the top rearrange themselves by their own width
 * and the text scale; the page holds some of them as base pointers and casts them back where it
 * needs their own methods.
 */
#include "presentation/cashier/views/payment_verification_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/viewmodels/payment_view_model.h"
#include "presentation/cashier/views/view_model_release.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/checkout_ui.h"
#include "presentation/shared/kit/column_widget.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <utility>

using namespace PaymentPageText;

namespace {

constexpr char16_t kChecklistGlyph = 0xE6B1;
constexpr char16_t kReceiptGlyph = 0xE8B0;
// In unscaled pixels; the field and the button both pass it through TextScale::pixels(), so they
// grow together with the text.
constexpr int kFieldHeight = 48;

QColor amber() { return KitColors::amber(); }

// Plain text that can be selected and copied, and that wraps anywhere when a word does not fit
// (a long id or serial number breaks across lines instead of being cut).
class SelectableText : public QTextEdit {
public:
    // Both scroll bars are off, so text beyond the widget's height would be out of reach. The
    // widget therefore depends on its layout giving it the height that heightForWidth() reports.
    SelectableText(qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent)
        : QTextEdit(parent) {
        setObjectName(QStringLiteral("selectable-text"));
        setReadOnly(true);
        setFrameShape(QFrame::NoFrame);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Leaves the widget out of the Tab order, so Tab does not stop at each value of an order,
        // while a click still gives it focus for selecting and copying by keyboard.
        setFocusPolicy(Qt::ClickFocus);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        setFont(Brand::font(pixelSize, weight));
        setStyleSheet(QStringLiteral("QTextEdit { border: none; background: transparent; padding: 0px; margin: 0px;"
                                     " color: %1; min-height: 0px; }")
                          .arg(color.name()));
        viewport()->setAutoFillBackground(false);
        setViewportMargins(0, 0, 0, 0);
        document()->setDocumentMargin(0);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Hides QTextEdit::setText(), which is not virtual, so callers need a SelectableText pointer;
    // through a QTextEdit pointer text_ would stay stale and the height would be measured for the
    // wrong text. The early return keeps the cashier's selection when a redraw brings the same
    // value, because setPlainText() resets it.
    void setText(const QString& text) {
        if (text == text_) {
            return;
        }
        text_ = text;
        setPlainText(text);
        setAccessibleName(text);
        // The size hints are computed from the text, so the layout must be told to ask for them
        // again.
        updateGeometry();
    }
    QString text() const { return text_; }

    bool hasHeightForWidth() const override { return true; }
    // Measures in a throwaway document, so a layout can try several widths without disturbing the
    // visible one. Font, zero margin and wrap mode must match the constructor's settings or the
    // last line could be cut. Empty text is measured as one space and so keeps the height of a
    // line; a width of 0 is measured as 1; a height of 16.2 is rounded up to 17.
    int heightForWidth(int width) const override {
        QTextDocument measure;
        measure.setDefaultFont(font());
        measure.setDocumentMargin(0);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        measure.setDefaultTextOption(option);
        measure.setPlainText(text_.isEmpty() ? QStringLiteral(" ") : text_);
        measure.setTextWidth(qMax(1, width));
        return int(std::ceil(measure.size().height()));
    }
    QSize sizeHint() const override {
        // The width of the whole text on one line, with 2 pixels of slack so that it does not wrap
        // at its own preferred width.
        const int natural = fontMetrics().horizontalAdvance(text_) + 2;
        return {natural, heightForWidth(natural)};
    }
    // Two average characters wide: a long id must not force its row wider, since it can break at
    // any character instead.
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 2, fontMetrics().height()}; }

private:
    QString text_;
};

// The id field and the verify button: on one line when there is room, the button below at full
// width otherwise.
class InputRow : public QWidget {
public:
    // Starts on one line; the first resize event then picks the arrangement for the real width.
    // The field has stretch 1 and the button 0, so spare width goes to the field.
    InputRow(QLineEdit* field, ActionButton* button, QWidget* parent)
        : QWidget(parent), button_(button), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(12);
        layout_->addWidget(field, 1);
        layout_->addWidget(button, 0);
        apply(true);
    }
    bool oneLine() const { return oneLine_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Uses the width of this row, not of the page, which is wider by the margins around it.
        apply(PaymentVerificationPage::inputFitsOneLine(width(), TextScale::factor()));
    }

private:
    // Changes the layout only when the arrangement really flips, so ordinary resizes cost nothing.
    // applied_ lets the constructor's call through: oneLine_ already starts as true, so
    // apply(true) would otherwise return before setting the direction and the button's expansion.
    void apply(bool oneLine) {
        if (oneLine == oneLine_ && applied_) {
            return;
        }
        applied_ = true;
        oneLine_ = oneLine;
        layout_->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        layout_->setSpacing(oneLine ? 12 : 10);
        button_->setExpand(!oneLine);
    }

    ActionButton* button_;
    QBoxLayout* layout_;
    bool oneLine_ = true;
    bool applied_ = false;
};

// One row of a pay order: the grey label in its own column beside the value, or above it.
struct OrderRow {
    QWidget* widget = nullptr;
    QBoxLayout* layout = nullptr;
    QLabel* label = nullptr;
    SelectableText* value = nullptr;
};

// The rows of a pay order, side by side from kRowsSideBySideWidth (and normal text), else the
// labels above the values.
class OrderRows : public QWidget {
public:
    // Builds one row per label. The order of the labels fixes the row indexes that setValues()
    // later fills by position.
    explicit OrderRows(const QStringList& labels, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("payment-rows"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        for (const QString& text : labels) {
            OrderRow row;
            row.widget = new QWidget(this);
            row.layout = new QBoxLayout(QBoxLayout::LeftToRight, row.widget);
            row.layout->setContentsMargins(0, 0, 0, 0);
            row.label = Brand::label(text, 13, QFont::Normal, BrandColors::textSecondary(), row.widget);
            row.label->setWordWrap(true);
            row.value = new SelectableText(14, QFont::Medium, BrandColors::textPrimary(), row.widget);
            row.layout->addWidget(row.label, 0, Qt::AlignTop);
            row.layout->addWidget(row.value, 1);
            column->addWidget(row.widget);
            // The row is copied, but it holds just pointers; the widgets themselves belong to
            // their Qt parents.
            rows_.append(row);
        }
        apply(true);
    }

    // Pairs values with rows by index. Surplus values are ignored, and rows without a value keep
    // the text they had.
    void setValues(const QStringList& values) {
        for (int i = 0; i < rows_.size() && i < values.size(); ++i) {
            rows_[i].value->setText(values.at(i));
        }
    }
    QStringList texts() const {
        QStringList texts;
        for (const OrderRow& row : rows_) {
            texts << row.label->text() + QStringLiteral(": ") + row.value->text();
        }
        return texts;
    }
    bool sideBySide() const { return sideBySide_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        apply(PaymentVerificationPage::rowsFitSideBySide(width(), TextScale::factor()));
    }

private:
    // Same scheme as InputRow::apply(): applied_ forces the first pass, after which only a real
    // change touches the rows.
    void apply(bool sideBySide) {
        if (sideBySide == sideBySide_ && applied_) {
            return;
        }
        applied_ = true;
        sideBySide_ = sideBySide;
        for (OrderRow& row : rows_) {
            row.layout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            row.layout->setSpacing(sideBySide ? 12 : 2);
            if (sideBySide) {
                // The same fixed width in every row is what lines the values up in one column;
                // longer labels wrap inside it.
                row.label->setFixedWidth(PaymentVerificationPage::kRowLabelWidth);
            } else {
                // setFixedWidth() sets both the minimum and the maximum, so both must be released
                // here, or a label above its value would stay as narrow as the column.
                row.label->setMinimumWidth(0);
                row.label->setMaximumWidth(QWIDGETSIZE_MAX);
            }
        }
    }

    QList<OrderRow> rows_;
    bool sideBySide_ = true;
    bool applied_ = false;
};

using KitLayout::column;
using KitLayout::columnOf;

} // namespace

// ---------------------------------------------------------------------------------------------

PaymentVerificationPage::PaymentVerificationPage(PaymentViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("payment-verification-page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("payment-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, and with the horizontal scroll bar off the rows
    // adapt to a narrow window by wrapping or stacking.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    auto* content = new QWidget(scroll_->viewport());
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 16, 16, 16);
    contentLayout->setSpacing(0);

    auto* body = column(content, 0);
    // The denied notice and the main part are siblings in one column; sync() shows one of them and
    // hides the other.
    denied_ = new EmptyState(kDeniedTitle, kDeniedText, kScene, nullptr, body);
    denied_->setObjectName(QStringLiteral("payment-denied"));
    columnOf(body)->addWidget(denied_);
    main_ = buildMain(body);
    columnOf(body)->addWidget(main_);

    auto* surface = new Surface(body, 20, BrandColors::surface(), content);
    surface->setObjectName(QStringLiteral("payment-surface"));
    contentLayout->addWidget(surface);
    contentLayout->addStretch(1);
    scroll_->setWidget(content);
    // Must follow setWidget(), because QScrollArea turns the widget's autoFillBackground on when
    // it takes it in.
    content->setAutoFillBackground(false);

    if (viewModel_) {
        // setText() does not emit textEdited, so filling the field from code leaves edited_ false
        // and a later restored id may still go in.
        field_->setText(viewModel_->inputId().value_or(QString()));
        connect(viewModel_, &PaymentViewModel::changed, this, [this] {
            // Fills the field before redrawing. With the page as the connection's context, Qt
            // drops the connection when the page is destroyed.
            fillInRestoredId();
            sync();
        });
    }
    sync();
}

// lifecycle_ is still null here if the page was never shown, and viewModel_ is null if the view
// model was destroyed first.
PaymentVerificationPage::~PaymentVerificationPage() { releaseViewModel(this, lifecycle_, viewModel_); }

// Null once the view model has been destroyed, since the page holds it through a QPointer.
PaymentViewModel* PaymentVerificationPage::viewModel() const { return viewModel_.data(); }

// At normal text size a width of 540 fits and 539 does not; with large text no width is enough.
bool PaymentVerificationPage::inputFitsOneLine(int width, qreal textScale) {
    return width >= kInlineInputWidth && !TextScale::isLarge(textScale);
}

// At normal text size 320 fits and 319 does not; large text stacks the labels above the values at
// any width.
bool PaymentVerificationPage::rowsFitSideBySide(int width, qreal textScale) {
    return width >= kRowsSideBySideWidth && !TextScale::isLarge(textScale);
}

// Creates the heading, the input row, the notice and, through buildResult(), the result area, and
// stores the parts that sync() updates. The caller adds the returned widget to a layout.
QWidget* PaymentVerificationPage::buildMain(QWidget* parent) {
    QWidget* main = column(parent, 0);
    main->setObjectName(QStringLiteral("payment-main"));
    QVBoxLayout* layout = columnOf(main);

    // Heading: the icon, the title and the scope pill.
    auto* heading = new QWidget(main);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(10);
    auto* icon = new QLabel(heading);
    icon->setPixmap(BrandIcons::pixmap(kChecklistGlyph, BrandColors::primary(), TextScale::pixels(24),
                                       devicePixelRatioF()));
    headingRow->addWidget(icon, 0, Qt::AlignVCenter);
    auto* title = Brand::label(kTitle, 18, QFont::Bold, BrandColors::textPrimary(), heading);
    title->setObjectName(QStringLiteral("payment-title"));
    title->setWordWrap(true);
    headingRow->addWidget(title, 0, Qt::AlignVCenter);
    auto* scope = new StatusPill(kScope, BrandColors::primary(), heading);
    headingRow->addWidget(scope, 0, Qt::AlignVCenter);
    headingRow->addStretch(1);
    layout->addWidget(heading);
    layout->addSpacing(8);

    auto* intro = Brand::label(kIntro, 12, QFont::Normal, BrandColors::textSecondary(), main);
    intro->setObjectName(QStringLiteral("payment-intro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addSpacing(16);

    // The input.
    auto* fieldLabel = Brand::label(kFieldLabel, 13, QFont::Medium, BrandColors::textPrimary(), main);
    layout->addWidget(fieldLabel);
    layout->addSpacing(6);
    field_ = new QLineEdit(main);
    field_->setObjectName(kFieldName);
    field_->setAccessibleName(kFieldLabel);
    field_->setPlaceholderText(kFieldLabel);
    field_->setFont(Brand::font(15));
    field_->setMinimumHeight(TextScale::pixels(kFieldHeight));
    // As tall as the button beside it.
    field_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // These hints steer an on-screen keyboard; they do not filter what a hardware keyboard, a
    // scanner or a paste enters, so the view model can receive other characters.
    field_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    field_->setClearButtonEnabled(false);
    Brand::addLeadingIcon(field_, kReceiptGlyph);
    fieldLabel->setBuddy(field_);

    ActionButtonSpec spec;
    spec.label = kVerify;
    spec.icon = KitIcons::kRefresh;
    spec.style = ActionStyle::primary;
    button_ = new ActionButton(spec, main);
    button_->setObjectName(QStringLiteral("payment-verify"));
    button_->setMinimumHeight(TextScale::pixels(kFieldHeight));

    auto* inputRow = new InputRow(field_, button_, main);
    inputRow->setObjectName(QStringLiteral("payment-input-row"));
    // Kept as a plain QWidget because InputRow is local to this file; inputOnOneLine() casts it
    // back, so nothing but an InputRow may be stored here.
    inputRow_ = inputRow;
    layout->addWidget(inputRow_);

    // textEdited fires for the user's changes and not for setText(), which is what tells typing
    // apart from a restored id. The flag is not cleared again during the page's life.
    connect(field_, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    // Ctrl+F ("当前页面搜索"): to the id field, its text selected for the next scan or entry.
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [this] {
        // The field is disabled while the view model is busy; the shortcut then does nothing.
        if (field_->isEnabled()) {
            field_->setFocus(Qt::ShortcutFocusReason);
            field_->selectAll();
        }
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] { verify(); });

    notice_ = new Note(QString(), true, main);
    notice_->setObjectName(QStringLiteral("payment-notice"));
    layout->addSpacing(12);
    layout->addWidget(notice_);

    layout->addSpacing(16);
    layout->addWidget(new Divider(QString(), main));
    layout->addSpacing(16);
    layout->addWidget(buildResult(main));
    return main;
}

// Stacks four blocks in one column: reading, failure, nothing yet, and the order. They are all
// created up front and filled in place; sync() leaves one of them visible.
QWidget* PaymentVerificationPage::buildResult(QWidget* parent) {
    QWidget* result = column(parent, 0);
    result->setObjectName(QStringLiteral("payment-result"));

    // Reading.
    reading_ = column(result, 10);
    reading_->setObjectName(QStringLiteral("payment-reading"));
    progress_ = new QProgressBar(reading_);
    progress_->setObjectName(QStringLiteral("payment-progress"));
    // An empty range makes QProgressBar show a moving busy indicator, as the duration of a read is
    // not known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    progress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 2px; background: %1; }"
                                            "QProgressBar::chunk { border-radius: 2px; background: %2; }")
                                 .arg(KitColors::primaryTint().name(), BrandColors::primary().name()));
    columnOf(reading_)->addWidget(progress_);
    readingLine_ = Brand::label(QString(), 14, QFont::Medium, BrandColors::textPrimary(), reading_);
    readingLine_->setObjectName(QStringLiteral("payment-reading-line"));
    columnOf(reading_)->addWidget(readingLine_);
    columnOf(result)->addWidget(reading_);

    // A failure.
    error_ = column(result, 10);
    error_->setObjectName(QStringLiteral("payment-error"));
    auto* unsettled = new StatusPill(kUnsettled, amber(), error_);
    columnOf(error_)->addWidget(unsettled, 0, Qt::AlignLeft);
    errorNote_ = new Note(QString(), true, error_);
    errorNote_->setObjectName(QStringLiteral("payment-error-note"));
    columnOf(error_)->addWidget(errorNote_);
    // Groups the original id with the warning against charging twice, so that sync() can hide both
    // at once when there is no current id.
    original_ = column(error_, 4);
    auto* originalRow = new QWidget(original_);
    auto* originalLayout = new QHBoxLayout(originalRow);
    originalLayout->setContentsMargins(0, 0, 0, 0);
    originalLayout->setSpacing(0);
    auto* originalLabel = Brand::label(kOriginalPrefix, 14, QFont::Normal, BrandColors::textPrimary(), originalRow);
    originalLayout->addWidget(originalLabel, 0, Qt::AlignTop);
    auto* originalId = new SelectableText(14, QFont::Medium, BrandColors::textPrimary(), originalRow);
    originalId->setObjectName(QStringLiteral("payment-original-id"));
    originalId_ = originalId;
    originalLayout->addWidget(originalId, 1);
    columnOf(original_)->addWidget(originalRow);
    auto* noDoubleCharge = Brand::label(kNoDoubleCharge, 13, QFont::Medium, KitColors::warningText(), original_);
    noDoubleCharge->setWordWrap(true);
    columnOf(original_)->addWidget(noDoubleCharge);
    columnOf(error_)->addWidget(original_);
    columnOf(result)->addWidget(error_);

    // Nothing yet.
    empty_ = new EmptyState(kStartTitle, kStartText, kScene, nullptr, result);
    empty_->setObjectName(QStringLiteral("payment-empty"));
    columnOf(result)->addWidget(empty_);

    // The pay order.
    order_ = column(result, 14);
    order_->setObjectName(QStringLiteral("payment-order"));
    auto* statusLine = new QWidget(order_);
    auto* ends = new EndsRowLayout(statusLine, 16, 6);
    auto* lead = new QWidget(statusLine);
    auto* leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    leadRow->setSpacing(12);
    statusPill_ = new StatusPill(QString(), amber(), lead);
    statusPill_->setObjectName(QStringLiteral("payment-status"));
    leadRow->addWidget(statusPill_, 0, Qt::AlignVCenter);
    TextStyle priceStyle;
    priceStyle.pixelSize = 28;
    priceStyle.weight = QFont::Bold;
    priceStyle.color = BrandColors::textPrimary();
    price_ = new AmountText(QString(), priceStyle, lead);
    price_->setObjectName(QStringLiteral("payment-price"));
    leadRow->addWidget(price_, 1, Qt::AlignVCenter);
    ends->setLeading(lead);
    checkedAt_ = Brand::label(QString(), 12, QFont::Normal, BrandColors::textSecondary(), statusLine);
    checkedAt_->setObjectName(QStringLiteral("payment-checked-at"));
    ends->setTrailing(checkedAt_);
    columnOf(order_)->addWidget(statusLine);

    // Eight labels whose order must match the eight values that syncOrder() passes; a change on
    // one side alone would put values under the wrong labels.
    rows_ = new OrderRows({kRowId, kRowMerchantOrder, kRowAppId, kRowSubject, kRowChannel, kRowChannelOrder,
                           kRowRefunded, kRowPaidAt},
                          order_);
    columnOf(order_)->addWidget(rows_);

    // For a waiting order the hint is this plain line; for other statuses that have a hint it is
    // the note below. syncOrder() shows at most one of the two.
    waitingHint_ = Brand::label(QString(), 13, QFont::Medium, KitColors::warningText(), order_);
    waitingHint_->setObjectName(QStringLiteral("payment-waiting-hint"));
    waitingHint_->setWordWrap(true);
    columnOf(order_)->addWidget(waitingHint_);
    hintNote_ = new Note(QString(), false, order_);
    hintNote_->setObjectName(QStringLiteral("payment-hint"));
    columnOf(order_)->addWidget(hintNote_);
    columnOf(result)->addWidget(order_);
    return result;
}

void PaymentVerificationPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, for instance after a change of page;
    // activation and the lifecycle watcher must be set up just once.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (viewModel_) {
            viewModel_->activate();
        }
        lifecycle_ = new AppLifecycle(this, this);
        connect(lifecycle_, &AppLifecycle::stateChanged, this, &PaymentVerificationPage::lifecycleChanged);
    }
}

void PaymentVerificationPage::lifecycleChanged(AppLifecycleState state) {
    if (!viewModel_) {
        return;
    }
    if (state == AppLifecycleState::resumed) {
        viewModel_->activate();
    } else {
        viewModel_->deactivate();
    }
    // Redraws directly, so the page is up to date whether or not the view model signalled a
    // change.
    sync();
}

// Shared by the button and the Return key. The text is passed on exactly as it stands in the
// field, and the outcome is not handled here: it shows up through the changed signal and sync().
void PaymentVerificationPage::verify() {
    if (!viewModel_) {
        return;
    }
    runDetached("payment verification", viewModel_->verify(field_->text()));
}

// Runs on every change of the view model, so it must not overwrite what the cashier does. An id
// typed and then deleted leaves the field empty but edited_ true, and the field stays empty.
void PaymentVerificationPage::fillInRestoredId() {
    if (!viewModel_ || edited_ || !field_->text().isEmpty()) {
        return;
    }
    if (const auto& id = viewModel_->inputId()) {
        field_->setText(*id);
    }
}

// The order of the checks is the priority. A running read hides an earlier failure or order, and a
// failure hides an order that is still held. A destroyed view model counts as denied. Reaching the
// last line guarantees that the order exists, which syncOrder() relies on.
PaymentVerificationPage::Shown PaymentVerificationPage::shown() const {
    const PaymentViewModel* vm = viewModel_.data();
    if (!vm || !vm->canVerify()) {
        return Shown::denied;
    }
    if (vm->reading()) {
        return Shown::reading;
    }
    if (vm->error()) {
        return Shown::error;
    }
    if (!vm->order()) {
        return Shown::empty;
    }
    return Shown::order;
}

// Can be called at any time and any number of times, as it derives everything from the view model.
// When access is denied it stops early: the parts inside main_ keep their old contents but are
// hidden along with it.
void PaymentVerificationPage::sync() {
    const PaymentViewModel* vm = viewModel_.data();
    const Shown what = shown();
    denied_->setVisible(what == Shown::denied);
    main_->setVisible(what != Shown::denied);
    if (!vm || what == Shown::denied) {
        return;
    }

    // The input: closed while a verification runs or the saved id loads.
    const bool busy = vm->reading() || vm->initializing();
    // Must come before setEnabled(false), because Qt takes the focus away from a widget that is
    // disabled. The flag is only raised here, so further redraws during the same busy spell, when
    // the field no longer has focus, do not lose it.
    if (busy && field_->hasFocus()) {
        refocus_ = true;
    }
    field_->setEnabled(!busy);
    ActionButtonSpec spec = button_->spec();
    // The loading look is for a verification alone; while the saved id loads, the button merely
    // has no action.
    spec.loading = vm->reading();
    spec.onPressed = busy ? std::function<void()>() : [this] { verify(); };
    button_->setSpec(spec);
    if (!busy && refocus_) {
        // Cleared even when the page is hidden, so that a verification ending in the background
        // does not pull the focus to the field later on.
        refocus_ = false;
        if (isVisible()) {
            field_->setFocus(Qt::OtherFocusReason);
        }
    }

    notice_->setVisible(vm->notice().has_value());
    notice_->setText(vm->notice().value_or(QString()));

    reading_->setVisible(what == Shown::reading);
    error_->setVisible(what == Shown::error);
    empty_->setVisible(what == Shown::empty);
    order_->setVisible(what == Shown::order);

    switch (what) {
    case Shown::reading:
        // With a read count of 2 the line says that the second read is running.
        readingLine_->setText(kReadingPrefix + QString::number(vm->readCount()) + kReadingSuffix);
        break;
    case Shown::error:
        errorNote_->setText(vm->error().value_or(QString()));
        original_->setVisible(vm->currentId().has_value());
        // The cast reaches SelectableText::setText(), which also records the text used for
        // measuring the height.
        static_cast<SelectableText*>(originalId_)->setText(vm->currentId().value_or(QString()));
        break;
    case Shown::empty:
        // Title and text follow different conditions: the title tells whether the saved id is
        // still loading, the text whether an id is present.
        empty_->setTitle(vm->initializing() ? kRestoringTitle : kStartTitle);
        empty_->setText(vm->inputId() ? kRestoredText : kStartText);
        break;
    case Shown::order:
        syncOrder();
        break;
    case Shown::denied:
        break;
    }
}

// Call it only when shown() returns Shown::order: the view model and its order are dereferenced
// without a check.
void PaymentVerificationPage::syncOrder() {
    const PaymentViewModel* vm = viewModel_.data();
    const PaymentOrder& order = *vm->order();
    statusPill_->setText(order.statusLabel());
    // Only a paid order is green; waiting, refunded, closed and unknown statuses all get amber.
    statusPill_->setColor(order.status == PaymentOrder::kPaid ? KitColors::success() : amber());
    price_->setText(money(order.price));
    checkedAt_->setText(vm->checkedAt() ? kCheckedPrefix + clockText(*vm->checkedAt()) : QString());

    const QString paidAt =
        order.successTime ? dayKey(*order.successTime) + QLatin1Char(' ') + clockText(*order.successTime) : kNone;
    // Same order as the labels in buildResult(). A missing channel, channel number or payment time
    // appears as a dash, so every row has a value.
    static_cast<OrderRows*>(rows_)->setValues({order.id, order.merchantOrderId, order.appId, order.subject,
                                               order.channelCode.value_or(kNone), order.channelOrderNo.value_or(kNone),
                                               money(order.refundPrice), paidAt});

    // Both hints are set anew on each call, so one from an earlier status cannot linger: when a
    // waiting order turns paid, the waiting line goes and the note appears. A closed order shows
    // neither.
    waitingHint_->setVisible(order.status == PaymentOrder::kWaiting);
    hintNote_->setVisible(false);
    switch (order.status) {
    case PaymentOrder::kWaiting:
        // Below the limit the text announces another automatic read; once the limit is reached it
        // says that the round is over.
        waitingHint_->setText(vm->readCount() < PaymentViewModel::kMaxReads ? kWaitingHint : kWaitingEndedHint);
        break;
    case PaymentOrder::kPaid:
    case PaymentOrder::kRefunded:
        hintNote_->setWarning(false);
        hintNote_->setText(kSettledHint);
        hintNote_->setVisible(true);
        break;
    case PaymentOrder::kClosed:
        break;
    default:
        // A status this page does not know gets a visible warning rather than a silent gap.
        hintNote_->setWarning(true);
        hintNote_->setText(kUnsupportedHint);
        hintNote_->setVisible(true);
        break;
    }
}

bool PaymentVerificationPage::inputOnOneLine() const { return static_cast<InputRow*>(inputRow_)->oneLine(); }

bool PaymentVerificationPage::rowsSideBySide() const { return static_cast<OrderRows*>(rows_)->sideBySide(); }

QString PaymentVerificationPage::readingText() const { return readingLine_->text(); }

QString PaymentVerificationPage::statusText() const { return statusPill_->text(); }

QString PaymentVerificationPage::emptyTitle() const { return empty_->title(); }

QString PaymentVerificationPage::emptyText() const { return empty_->text(); }

QString PaymentVerificationPage::hintText() const {
    // isHidden() looks at the widget's own flag, whereas isVisible() would also be false whenever
    // the page itself is not on screen.
    if (!waitingHint_->isHidden()) {
        return waitingHint_->text();
    }
    if (!hintNote_->isHidden()) {
        return hintNote_->text();
    }
    return {};
}

QString PaymentVerificationPage::noticeText() const { return notice_->isHidden() ? QString() : notice_->text(); }

// Tests the whole failure block, since sync() toggles that block and not the note inside it; the
// note keeps its last text while hidden.
QString PaymentVerificationPage::errorText() const { return error_->isHidden() ? QString() : errorNote_->text(); }

QStringList PaymentVerificationPage::rowTexts() const { return static_cast<OrderRows*>(rows_)->texts(); }
