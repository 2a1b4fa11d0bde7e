/*
 * Lists follow-ups as cards and opens a form in a sheet to record the result of an open one. A
 * card's button starts recordResult(), which puts a FollowUpForm into a sheet and waits for it;
 * the form's save() hands the text to the view model, then closes the sheet or shows the refusal.
 * Neither step touches the cards: they change only in sync(), when the view model reports a new
 * snapshot. The form and the page can both go away while a task is suspended, so the callbacks and
 * save() hold QPointers and check them before use.
 */
#include "presentation/management/views/follow_ups_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/management/views/management_texts.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/column_widget.h"
#include "presentation/shared/kit/ctrl_enter_submit.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace FollowUpsText;
using namespace page_parts;
using follow_ups_detail::FollowUpForm;

namespace {

// The number of text lines from which the height of the result field is computed.
constexpr int kFieldLines = 4;

QString planText(const QDateTime& dueAt) {
    return kPlanPrefix + dayKey(dueAt) + QLatin1Char(' ') + clockText(dueAt);
}

} // namespace

// One follow-up: title with its pill, who and by whom, the plan, then "记录体验回访" while it is
// open or the recorded result once it is done.
class FollowUpsPage::Card : public Surface {
public:
    Card(FollowUpsPage* page, QWidget* parent) : Surface(nullptr, 18, BrandColors::surface(), parent), page_(page) {
        QWidget* body = KitLayout::column(this, 6);
        QVBoxLayout* column = KitLayout::columnOf(body);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        title_ = wrappingLabel(QStringLiteral("follow-up-title"), 16, QFont::Bold, BrandColors::textPrimary(), body);
        top->addWidget(title_, 1);
        pill_ = new StatusPill(QString(), BrandColors::primary(), body);
        pill_->setObjectName(QStringLiteral("follow-up-pill"));
        top->addWidget(pill_, 0, Qt::AlignTop);
        column->addLayout(top);
        who_ = wrappingLabel(QStringLiteral("follow-up-who"), 13, QFont::Normal, BrandColors::textSecondary(), body);
        column->addWidget(who_);
        plan_ = Brand::label(QString(), 13, QFont::Medium, BrandColors::textPrimary(), body);
        plan_->setObjectName(QStringLiteral("follow-up-plan"));
        column->addWidget(plan_);
        column->addSpacing(4);
        record_ = new ActionButton(ActionButtonSpec{.label = kRecord, .style = ActionStyle::secondary}, body);
        record_->setObjectName(QStringLiteral("follow-up-record"));
        column->addWidget(record_, 0, Qt::AlignLeft);
        result_ = new Note(QString(), false, body);
        result_->setObjectName(QStringLiteral("follow-up-result"));
        column->addWidget(result_);
        setChild(body);
    }

    void fill(const FollowUp& followUp) {
        setObjectName(QStringLiteral("follow-up-") + followUp.id);
        setAccessibleName(followUp.title);
        title_->setText(followUp.title);
        // The kind gives way to kRecorded once the follow-up is done, so one pill serves both
        // states.
        pill_->setText(followUp.done ? kRecorded : followUp.kind);
        pill_->setColor(followUp.done ? KitColors::success() : BrandColors::primary());
        who_->setText(followUp.petName + QStringLiteral(" / ") + followUp.customerName + QStringLiteral(" · ") +
                      followUp.assignee);
        plan_->setText(planText(followUp.dueAt));
        record_->setVisible(!followUp.done);
        result_->setVisible(followUp.done);
        result_->setText(followUp.result);
        QPointer<FollowUpsPage> page(page_);
        // Set again at each fill because the handler carries its own copy of the follow-up: a
        // reused card would otherwise open the form with the data of an older snapshot.
        record_->setOnPressed([page, followUp] {
            if (page) {
                // recordResult() is a coroutine and a button handler cannot wait for it, so it is
                // started detached, with a name for the task.
                runDetached("follow-up result", page->recordResult(followUp));
            }
        });
    }

private:
    FollowUpsPage* page_;
    QLabel* title_;
    StatusPill* pill_;
    QLabel* who_;
    QLabel* plan_;
    ActionButton* record_;
    Note* result_;
};

FollowUpsPage::FollowUpsPage(StoreViewModel* viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("follow-ups-page"));
    auto* column = ScrollingColumn::fill(this);
    column->add(new PageHeading(kTitle, kSubtitle));
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("follow-up-list"));
    listColumn_ = new QVBoxLayout(list_);
    listColumn_->setContentsMargins(0, 0, 0, 0);
    listColumn_->setSpacing(12);
    column->add(list_);
    auto* note = new Note(kNote);
    note->setObjectName(QStringLiteral("follow-ups-note"));
    column->add(note);

    sync();
    if (viewModel) {
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

// Reads the cards from the layout, not from the hash cards_, because a QHash has no dependable
// order and the layout holds them as shown.
QList<QWidget*> FollowUpsPage::cards() const {
    QList<QWidget*> shown;
    for (int i = 0; i < listColumn_->count(); ++i) {
        if (QWidget* widget = listColumn_->itemAt(i)->widget()) {
            shown.append(widget);
        }
    }
    return shown;
}

void FollowUpsPage::sync() {
    const StoreViewModel* vm = viewModel_.data();
    if (!vm || vm->disposed() || vm->snapshot() == shown_) {
        return;
    }
    shown_ = vm->snapshot();
    // Cards are kept by follow-up id and refilled in place, in snapshot order.
    QHash<QString, Card*> next;
    // Empties the layout only: deleting a layout item leaves its widget alive as a child of list_,
    // so the cards can be added again in the new order.
    while (QLayoutItem* item = listColumn_->takeAt(0)) {
        delete item;
    }
    for (const FollowUp& followUp : shown_->followUps) {
        // take() also removes the entry, so whatever is still in cards_ after the loop belongs to
        // no follow-up of this snapshot. With cards a, b, c and a snapshot of c, d, card c is
        // reused, d is created, and a and b are left over.
        Card* card = cards_.take(followUp.id);
        if (!card || next.contains(followUp.id)) {
            card = new Card(this, list_);
        }
        card->fill(followUp);
        listColumn_->addWidget(card);
        card->show();
        next.insert(followUp.id, card);
    }
    for (Card* left : std::as_const(cards_)) {
        // deleteLater() acts only once control is back in the event loop, so the card is hidden
        // now, or it would stay visible outside the layout until then.
        left->hide();
        left->deleteLater();
    }
    cards_ = std::move(next);
    list_->setVisible(!cards_.isEmpty());
}

// Takes the follow-up by value: a coroutine can outlive its caller's variables, and a reference
// could dangle after the first suspension.
QCoro::Task<void> FollowUpsPage::recordResult(FollowUp followUp) {
    StoreViewModel* vm = viewModel_.data();
    if (!vm || vm->disposed()) {
        co_return;
    }
    auto* form = new FollowUpForm(vm, std::move(followUp));
    // A QCoro task starts running when it is called, so the sheet can already be looked up through
    // the form below, before this coroutine suspends to wait for it.
    QCoro::Task<std::optional<QVariant>> sheet = sheetDialog(this, form, kSheetTitle);
    // A refusal appears under the field: it stays where it is.
    if (Sheet* opened = Sheet::containing(form)) {
        opened->setKeepsTop(true);
    }
    co_await std::move(sheet);
}

// ---------------------------------------------------------------------------------------------

namespace follow_ups_detail {

FollowUpForm::FollowUpForm(StoreViewModel* viewModel, FollowUp followUp, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), followUp_(std::move(followUp)) {
    setObjectName(QStringLiteral("follow-up-form"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Uses the member: the parameter was moved from in the initialiser list and no longer holds
    // the texts.
    auto* subject = Brand::label(followUp_.customerName + QStringLiteral(" / ") + followUp_.petName + QStringLiteral(" · ") +
                                     followUp_.title,
                                 13, QFont::Normal, BrandColors::textSecondary(), this);
    subject->setObjectName(QStringLiteral("follow-up-subject"));
    subject->setWordWrap(true);
    column->addWidget(subject);

    auto* label = Brand::label(kResultLabel, 13, QFont::Bold, BrandColors::textPrimary(), this);
    column->addWidget(label);
    field_ = new QPlainTextEdit(this);
    field_->setObjectName(QStringLiteral("follow-up-result-field"));
    field_->setPlaceholderText(kResultHint);
    field_->setAccessibleName(kResultLabel);
    field_->setFont(Brand::font(14));
    // Tab moves on to the next control instead of typing a tab into the result.
    field_->setTabChangesFocus(true);
    const QFontMetrics metrics(field_->font());
    // The lines, the document margin above and below, and 12 pixels more. With a line spacing of
    // 20 and a margin of 4 that is 80 + 8 + 12 = 100.
    field_->setFixedHeight(metrics.lineSpacing() * kFieldLines + 2 * int(field_->document()->documentMargin()) + 12);
    label->setBuddy(field_);
    column->addWidget(field_);

    message_ = new Note(QString(), true, this);
    message_->setObjectName(QStringLiteral("follow-up-message"));
    column->addWidget(message_);

    QPointer<FollowUpForm> self(this);
    save_ = new ActionButton(ActionButtonSpec{.label = kSave,
                                              .onPressed =
                                                  [self] {
                                                      if (self) {
                                                          runDetached("follow-up save", self->save());
                                                      }
                                                  },
                                              .style = ActionStyle::primary,
                                              .expand = true},
                             this);
    save_->setObjectName(QStringLiteral("follow-up-save"));
    column->addWidget(save_);
    // Enter starts a new line in the result; Ctrl+Enter saves it.
    submitOnCtrlEnter(field_, save_);
    // Brings the widgets into their first state; with no message yet, the empty note is hidden.
    refresh();
}

// Locks the form, waits for the view model and then either closes the sheet or unlocks the form
// with the message. The button and Ctrl+Enter can both ask for a save, so saving_ turns away a
// second one while the first is under way.
QCoro::Task<void> FollowUpForm::save() {
    QPointer<StoreViewModel> vm(viewModel_);
    if (saving_ || !vm || vm->disposed()) {
        co_return;
    }
    // The form may be deleted during the wait, so after it no member is touched until self has
    // been checked. The local vm guards the view model in the same way.
    QPointer<FollowUpForm> self(this);
    saving_ = true;
    refresh();
    // The text goes as typed: the store decides what counts as a result.
    QCoro::Task<bool> completing = vm->completeFollowUp(followUp_, field_->toPlainText());
    const bool saved = co_await std::move(completing);
    if (!self) {
        co_return;
    }
    Sheet* sheet = Sheet::containing(self);
    // When the sheet was closed during the wait there is nowhere to show the outcome, and the
    // message is not taken from the view model.
    if (!sheet || sheet->isClosed()) {
        co_return;
    }
    if (saved) {
        // saving_ stays true on this path, so the form remains locked while the sheet closes.
        sheet->closeWith(true);
        co_return;
    }
    // After a refusal the field can be edited again and still holds the typed text, so the user
    // can correct it and save once more.
    self->saving_ = false;
    // Shown here only, not again by the shell behind the sheet.
    self->messageText_ = vm ? vm->takeMessage() : std::nullopt;
    self->refresh();
}

// Derives the state of the button, the field and the note from saving_ and messageText_, so it
// must be called after either changes. save() does not clear the message at its start, so an
// earlier refusal stays visible during the next attempt.
void FollowUpForm::refresh() {
    save_->setLoading(saving_);
    field_->setReadOnly(saving_);
    message_->setVisible(messageText_.has_value());
    if (messageText_) {
        message_->setText(*messageText_);
    }
}

} // namespace follow_ups_detail
