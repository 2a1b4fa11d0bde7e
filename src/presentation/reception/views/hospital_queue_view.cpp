/*
 * Shows the day's visits from the store snapshot, combined with what the hospital view model knows
 * about consultations, and offers the start of a waiting visit to its doctor. A change in either
 * view model runs sync(), which updates the fixed widgets in place and makes the entry cards and
 * the original visit's action again. effective() decides whether the snapshot's visit or a newer
 * verified one counts, so the cards, the counts and the start agree. A press on start goes through
 * runStart(): a confirmation sheet, then the view model, then a new read of the store unless the
 * outcome is still open. Without a hospital view model the queue is still listed, but offers no
 * actions.
 */
#include "presentation/reception/views/hospital_queue_view.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "presentation/reception/views/appointment_workbench_parts.h"
#include "presentation/reception/views/reception_parts.h"
#include "presentation/reception/views/reception_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <utility>

using namespace ReceptionText;
using namespace reception_parts;

namespace {

const QString kWaiting = QStringLiteral("WAITING");
const QString kInConsultation = QStringLiteral("IN_CONSULTATION");
const QString kCompleted = QStringLiteral("COMPLETED");

struct CountRow {
    const char* status;
    const char16_t* label;
};
// The position in this table is shared: shownCounts() fills its result by it, pills_ is indexed by
// it and countColor() switches on it. A new order here needs the same order there.
constexpr std::array<CountRow, 4> kCountRows{{
    {"WAITING", u"候诊中"},
    {"IN_CONSULTATION", u"接诊中"},
    {"COMPLETED", u"病历已归档"},
    {"CANCELLED", u"已取消"},
}};

// Row 1, the visits in consultation, is the one that takes the default colour.
QColor countColor(int row) {
    switch (row) {
    case 0:
        return stageColor(VisitStage::waiting);
    case 2:
        return stageColor(VisitStage::treating);
    case 3:
        return BrandColors::textSecondary();
    default:
        return BrandColors::primary();
    }
}

// The count of each status of the table as shown: the snapshot's, with every visit that a
// verification has moved on since (the card shows the verified visit) counted under its new
// status. A count the back end did not give stays unknown.
std::array<std::optional<qint64>, kCountRows.size()> shownCounts(
    const StoreSnapshot& snapshot, const std::function<HospitalQueueEntry(const HospitalQueueEntry&)>& effective) {
    std::array<std::optional<qint64>, kCountRows.size()> counts;
    for (std::size_t row = 0; row < kCountRows.size(); ++row) {
        counts[row] = snapshot.visitCounts.value(QString::fromLatin1(kCountRows[row].status));
    }
    // A status outside the table has no row. A visit that moves to such a status leaves its old
    // count and joins none.
    const auto rowOf = [](const QString& status) -> std::optional<std::size_t> {
        for (std::size_t row = 0; row < kCountRows.size(); ++row) {
            if (status == QLatin1String(kCountRows[row].status)) {
                return row;
            }
        }
        return std::nullopt;
    };
    // With 3 waiting and 1 in consultation in the snapshot, a visit verified as moved from WAITING
    // to IN_CONSULTATION makes it 2 and 2. Visits whose status is unchanged are skipped, as the
    // snapshot has counted them already.
    for (const HospitalQueueEntry& entry : snapshot.queue) {
        const QString now = effective(entry).status;
        if (now == entry.status) {
            continue;
        }
        // The test for more than 0 keeps a count from going negative when the snapshot's counts
        // and its entries don't match.
        if (const auto from = rowOf(entry.status); from && counts[*from] && *counts[*from] > 0) {
            *counts[*from] -= 1;
        }
        if (const auto to = rowOf(now); to && counts[*to]) {
            *counts[*to] += 1;
        }
    }
    return counts;
}

// A pale blue behind the card of the visit the user came for.
QColor focusedColor() { return QColor(0xEF, 0xF6, 0xFF); }

QLabel* wrapped(const QString& text, qreal size, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = Brand::label(text, size, weight, color, parent);
    label->setWordWrap(true);
    return label;
}

// The text can be selected with mouse or keyboard, so that the visit's number can be copied.
QLabel* selectableId(const QString& text, QWidget* parent) {
    auto* label = wrapped(text, 13, QFont::Normal, BrandColors::textSecondary(), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// sync() passes the same texts again on many changes, so a label whose text is already right is
// left alone.
void setText(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

// The sheet that confirms the start of a consultation: "返回" answers no, "确认接诊" yes.
QCoro::Task<bool> confirmStart(QWidget* page, QString message) {
    auto* content = Brand::label(message, 14, QFont::Normal, BrandColors::textSecondary());
    content->setObjectName(QStringLiteral("queue-start-message"));
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Both buttons close the sheet through the footer they sit in, and the value they pass comes
    // back as the answer awaited below.
    auto* back = new ActionButton(ActionButtonSpec{.label = kStartDialogBack,
                                                   .onPressed = [footer] { closeSheet(footer, false); },
                                                   .style = ActionStyle::neutral,
                                                   .expand = true},
                                  footer);
    back->setObjectName(QStringLiteral("queue-start-back"));
    auto* confirm = new ActionButton(ActionButtonSpec{.label = kStartDialogConfirm,
                                                      .onPressed = [footer] { closeSheet(footer, true); },
                                                      .style = ActionStyle::primary,
                                                      .expand = true},
                                     footer);
    confirm->setObjectName(QStringLiteral("queue-start-confirm"));
    // As the default button it answers to Enter, which is why guardSheetEnter() is applied below.
    confirm->setDefault(true);
    row->addWidget(back, 1);
    row->addWidget(confirm, 1);
    const QPointer<QWidget> inside(footer); // gone at once when there is no page
    // The task is kept in a variable instead of being awaited at once. A QCoro task starts running
    // when it is called, so the sheet is already set up here and the guard can be put on before
    // the wait begins.
    QCoro::Task<std::optional<QVariant>> asking = sheetDialog(page, content, kStartConsultation, footer);
    if (inside) {
        guardSheetEnter(inside); // it starts the visit: a second Enter never confirms it
    }
    const std::optional<QVariant> answer = co_await std::move(asking);
    // A sheet closed without either button gives no value, which counts as a no.
    co_return answer.has_value() && answer->toBool();
}

} // namespace

HospitalQueueView::HospitalQueueView(StoreViewModel* store, HospitalAppointmentViewModel* hospitalVm, QWidget* parent)
    : QWidget(parent), store_(store), hospitalVm_(hospitalVm) {
    // The widgets are built once, in the order they stand on the page. Which of them are visible
    // is left to sync(), whose numbered steps follow the same order.
    setObjectName(QStringLiteral("hospital-queue"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(14);
    outer->addWidget(pageScroller(content, this));

    // 1, 2: the heading and what "archived" means.
    column->addWidget(new PageHeading(kQueueTitle, kQueueSubtitle, nullptr, content));
    auto* archived = new Note(kArchivedNote, false, content);
    archived->setObjectName(QStringLiteral("queue-archived-note"));
    column->addWidget(archived);

    // 3, 4: the consultation notice and the verification of an unconfirmed start.
    consultationNotice_ = new Note(QString(), false, content);
    consultationNotice_->setObjectName(QStringLiteral("queue-consultation-notice"));
    column->addWidget(consultationNotice_);
    verify_ = new ActionButton(ActionButtonSpec{.label = kVerifyConsultation,
                                                .onPressed =
                                                    [this] {
                                                        // hospitalVm_ may be absent from the start or gone
                                                        // by the time of the press, so it is tested here and
                                                        // not only when the button is made.
                                                        if (hospitalVm_) {
                                                            runDetached("queue-verify", hospitalVm_->verifyConsultation());
                                                        }
                                                    },
                                                .icon = kRefresh,
                                                .style = ActionStyle::primary},
                               content);
    verify_->setObjectName(QStringLiteral("queue-verify"));
    column->addWidget(verify_, 0, Qt::AlignLeft);

    // 5: the original visit of the appointment the user came from.
    auto* original = new QWidget;
    auto* originalColumn = new QVBoxLayout(original);
    originalColumn->setContentsMargins(0, 0, 0, 0);
    originalColumn->setSpacing(8);
    originalColumn->addWidget(Brand::label(kOriginalVisitTitle, 16, QFont::Bold, BrandColors::textPrimary(), original));
    originalProgress_ = new appointment_workbench::LinearProgress(original);
    originalProgress_->setObjectName(QStringLiteral("queue-original-progress"));
    originalColumn->addWidget(originalProgress_);
    originalError_ = new Note(QString(), true, original);
    originalError_->setObjectName(QStringLiteral("queue-original-error"));
    originalColumn->addWidget(originalError_);
    originalPet_ = wrapped(QString(), 15, QFont::DemiBold, BrandColors::textPrimary(), original);
    originalPet_->setObjectName(QStringLiteral("queue-original-pet"));
    originalColumn->addWidget(originalPet_);
    originalDate_ = wrapped(QString(), 13, QFont::Normal, BrandColors::textSecondary(), original);
    originalDate_->setObjectName(QStringLiteral("queue-original-date"));
    originalColumn->addWidget(originalDate_);
    originalId_ = selectableId(QString(), original);
    originalId_->setObjectName(QStringLiteral("queue-original-id"));
    originalColumn->addWidget(originalId_);
    // An empty layout that holds the place between the visit's number and the refresh button.
    // syncOriginalVisit() puts the consultation note or the start button in it.
    originalArea_ = new QVBoxLayout;
    originalArea_->setContentsMargins(0, 0, 0, 0);
    originalColumn->addLayout(originalArea_);
    refreshVisit_ = new ActionButton(ActionButtonSpec{.label = kRefreshVisit,
                                                      .onPressed =
                                                          [this] {
                                                              if (hospitalVm_) {
                                                                  runDetached("queue-reload-visit", hospitalVm_->reloadVisit());
                                                              }
                                                          },
                                                      .icon = kRefresh,
                                                      .style = ActionStyle::neutral},
                                     original);
    refreshVisit_->setObjectName(QStringLiteral("queue-refresh-visit"));
    originalColumn->addWidget(refreshVisit_, 0, Qt::AlignLeft);
    originalCard_ = new Surface(original, 16, BrandColors::surface(), content);
    originalCard_->setObjectName(QStringLiteral("queue-original-card"));
    column->addWidget(originalCard_);

    // 6: where the user came from.
    focusNote_ = new Note(QString(), false, content);
    focusNote_->setObjectName(QStringLiteral("queue-focus-note"));
    column->addWidget(focusNote_);

    // 7: the queue could not be read.
    ActionButton* reread = rereadButton("queue-reread", store_);
    // Two pointers are kept for this block: the state, whose text changes with the reason, and the
    // surface around it, which is shown or hidden.
    unavailableState_ = new EmptyState(kQueueUnavailableTitle, QString(), kOutpatientScene, reread);
    unavailableState_->setObjectName(QStringLiteral("queue-unavailable-state"));
    unavailable_ = new Surface(unavailableState_, 24, BrandColors::surface(), content);
    unavailable_->setObjectName(QStringLiteral("queue-unavailable"));
    column->addWidget(unavailable_);

    // 8: the day.
    const DayBar dayBar = reception_parts::dayBar(
        content, QStringLiteral("queue"), [this](int days) { shiftDay(days); }, [this] { pickDay(); });
    // Only the day button is kept, as its label is the one part of the bar that sync() changes.
    dayButton_ = dayBar.day;
    QWidget* days = dayBar.widget;
    column->addWidget(days);

    // 9: the count of each status.
    auto* counts = new QWidget(content);
    auto* countFlow = new FlowLayout(counts, 8, 8);
    // The pills are made once, one for each row of the table, with a fixed colour. sync() writes
    // label and count into them by the same index.
    for (int row = 0; row < int(kCountRows.size()); ++row) {
        auto* pill = new StatusPill(QString(), countColor(row), counts);
        pill->setObjectName(QStringLiteral("queue-count-") + QString::fromLatin1(kCountRows[row].status));
        countFlow->addWidget(pill);
        pills_[row] = pill;
    }
    column->addWidget(counts);

    // 10: nothing that day.
    auto* emptyState = new EmptyState(kQueueEmptyTitle, kQueueEmptyText, kOutpatientScene);
    emptyState->setObjectName(QStringLiteral("queue-empty-state"));
    empty_ = new Surface(emptyState, 24, BrandColors::surface(), content);
    empty_->setObjectName(QStringLiteral("queue-empty"));
    column->addWidget(empty_);

    // 11: the entries.
    entries_ = new QVBoxLayout;
    entries_->setContentsMargins(0, 0, 0, 0);
    entries_->setSpacing(kCardSpacing);
    column->addLayout(entries_);

    // 12, 13: the focused visit is not on this page; the footer.
    missing_ = new Note(kFocusMissing, true, content);
    missing_->setObjectName(QStringLiteral("queue-focus-missing"));
    column->addWidget(missing_);
    footer_ = wrapped(QString(), 13, QFont::Normal, BrandColors::textSecondary(), content);
    footer_->setObjectName(QStringLiteral("queue-footer"));
    column->addWidget(footer_);
    // The stretch takes up the spare height, so a short queue stays at the top of the page.
    column->addStretch(1);

    // Both view models lead to the same sync(), which reads everything afresh, so it doesn't
    // matter which of them reports first.
    if (store_) {
        connect(store_, &StoreViewModel::changed, this, [this] { sync(); });
    }
    if (hospitalVm_) {
        connect(hospitalVm_, &HospitalAppointmentViewModel::changed, this, [this] { sync(); });
    }
    // Has to come after all the widgets are made, since sync() uses them without null checks.
    sync();
}

HospitalQueueView::~HospitalQueueView() = default;

HospitalQueueEntry HospitalQueueView::effective(const HospitalQueueEntry& entry,
                                                const HospitalAppointmentViewModel* hospitalVm) {
    // The verified visit wins only with a strictly higher version. If the snapshot has version 4
    // and the verification 5, the verified visit is shown. Once a new read brings version 5 as
    // well, the snapshot's entry is used again, so an old verification can't hide later data.
    if (hospitalVm) {
        const std::optional<HospitalQueueEntry>& verified = hospitalVm->verifiedVisit();
        if (verified && verified->id == entry.id && verified->version > entry.version) {
            return *verified;
        }
    }
    return entry;
}

// ---------------------------------------------------------------------------------------------
// Following the view models

void HospitalQueueView::sync() {
    // Brings the whole page in line with both view models. Without a live store it returns early
    // and leaves the page as it was, while a missing hospital view model only hides what depends
    // on it.
    const StoreViewModel* store = store_;
    if (!store || store->disposed()) {
        return;
    }
    const HospitalAppointmentViewModel* vm = hospitalVm_;
    const StoreSnapshot& snapshot = *store->snapshot();
    const std::optional<QString>& focused = store->focusedVisitId();
    const std::optional<QString> reason = snapshot.unavailable.value(QStringLiteral("reception"));
    // A loaded original visit has a card of its own, so further down it silences both the empty
    // state and the note about a missing visit.
    const bool originalLoaded = vm && vm->openedVisit().has_value();

    // 3, 4.
    const bool pending = vm && vm->pendingConsultation().has_value();
    consultationNotice_->setVisible(vm && vm->consultationNotice().has_value());
    if (vm && vm->consultationNotice()) {
        consultationNotice_->setText(*vm->consultationNotice());
        consultationNotice_->setWarning(pending);
    }
    verify_->setVisible(pending);
    const bool busy = vm && vm->consultationBusy();
    verify_->setLoading(busy);
    // Disabled while a start or verification runs, so that a second one can't be sent from here.
    verify_->setEnabled(!busy);
    // Once the view model is idle, no entry is starting any more. This comes before the cards are
    // made again, because they read startingId_ to decide which start button shows a spinner.
    if (!busy) {
        startingId_.reset();
    }

    // 5, 6.
    syncOriginalVisit(*store, vm);
    focusNote_->setVisible(focused.has_value());
    if (focused) {
        focusNote_->setText(kFocusPrefix + *focused + kFocusSuffix);
    }

    // 7.
    unavailable_->setVisible(reason.has_value());
    if (reason) {
        unavailableState_->setText(*reason);
    }

    // 8, 9.
    const QString day = dayKey(store->appointmentDay());
    if (dayButton_->spec().label != day) {
        dayButton_->setLabel(day);
    }
    // The counts go through the same effective() as the cards, so a pill and the cards below it
    // don't disagree about a verified visit.
    const auto counts =
        shownCounts(snapshot, [vm](const HospitalQueueEntry& entry) { return effective(entry, vm); });
    for (int row = 0; row < int(kCountRows.size()); ++row) {
        const std::optional<qint64>& count = counts[row];
        // A count that isn't known shows kMissingCount, which keeps it apart from a real 0.
        const QString text = QString::fromUtf16(kCountRows[row].label) + kPillGap +
                             (count ? QString::number(*count) : kMissingCount);
        if (pills_[row]->text() != text) {
            pills_[row]->setText(text);
        }
    }

    // 10 to 12.
    empty_->setVisible(snapshot.queue.isEmpty() && !originalLoaded && !reason);
    rebuildEntries(*store, vm);
    bool inQueue = false;
    // Looks in the snapshot's queue, not in the cards, because rebuildEntries() leaves out a visit
    // that is already shown as the original.
    for (const HospitalQueueEntry& entry : snapshot.queue) {
        inQueue = inQueue || (focused && entry.id == *focused);
    }
    // The note needs a focused visit, a queue that was read, no original card loaded and no entry
    // with that id. With a failed read it would claim more than is known.
    missing_->setVisible(focused && !reason && !originalLoaded && !inQueue);

    // 13.
    setText(footer_, kQueueFooterPrefix + (snapshot.visitTotal ? QString::number(*snapshot.visitTotal) : kMissingCount) +
                         kQueueFooterSuffix);
}

void HospitalQueueView::syncOriginalVisit(const StoreViewModel& store, const HospitalAppointmentViewModel* vm) {
    // The card needs both a focused visit and the view model that loads it.
    const bool shown = vm && store.focusedVisitId().has_value();
    originalCard_->setVisible(shown);
    // Discarded before the early return, so that a hidden card doesn't keep an old start button.
    // It is made again on each sync because its spinner, lock and reason depend on the view
    // model's state as well as on the visit.
    discard(std::exchange(originalConsultation_, nullptr));
    if (!shown) {
        return;
    }
    originalProgress_->setVisible(vm->visitLoading());
    originalError_->setVisible(vm->visitError().has_value());
    originalError_->setText(vm->visitError().value_or(QString()));
    const std::optional<HospitalQueueEntry>& opened = vm->openedVisit();
    // Until the visit is loaded its three lines stay hidden, and the card shows just the progress
    // or the error beside its title and refresh button.
    for (QLabel* line : {originalPet_, originalDate_, originalId_}) {
        line->setVisible(opened.has_value());
    }
    if (opened) {
        setText(originalPet_, opened->petName + kSeparator + opened->doctorName);
        setText(originalDate_, opened->visitDate + kSeparator + opened->statusLabel());
        setText(originalId_, kVisitPrefix + opened->id);
        // The opened visit can be passed as it is, since consultationAction() applies effective()
        // itself. A null result means there is nothing to offer for this visit.
        originalConsultation_ = consultationAction(*opened, originalCard_->child());
        if (originalConsultation_) {
            originalArea_->addWidget(originalConsultation_);
        }
    }
    // Locked during a load, so that presses don't pile up further ones.
    refreshVisit_->setEnabled(!vm->visitLoading());
}

// Makes all the cards again on each sync instead of comparing them as the appointments view does
// with its rows. A card also depends on the view model's busy state, its locks and its current
// day, so equal entries don't mean equal cards.
void HospitalQueueView::rebuildEntries(const StoreViewModel& store, const HospitalAppointmentViewModel* vm) {
    for (QWidget* card : std::exchange(cards_, {})) {
        discard(card);
    }
    const std::optional<QString>& focused = store.focusedVisitId();
    // The conditional gives a temporary optional, whose life the const reference extends to the
    // end of the function. Without a view model it is empty and no entry is left out.
    const std::optional<HospitalQueueEntry>& opened = vm ? vm->openedVisit() : std::optional<HospitalQueueEntry>();
    for (const HospitalQueueEntry& snapshotEntry : store.snapshot()->queue) {
        // The original visit has its own card above.
        if (focused && opened && snapshotEntry.id == opened->id) {
            continue;
        }
        // The focus can be tested on the snapshot's entry because effective() only swaps in a
        // visit with the same id. The card has no parent until the layout takes it in the next
        // step.
        QWidget* card = entryCard(effective(snapshotEntry, vm), focused && snapshotEntry.id == *focused);
        entries_->addWidget(card);
        cards_.append(card);
    }
}

// Expects an entry that has already been through effective(). The card is a picture of that
// moment: nothing updates it, and the next sync replaces it.
QWidget* HospitalQueueView::entryCard(const HospitalQueueEntry& entry, bool focused) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    auto* pet = wrapped(entry.petName, 16, QFont::Bold, BrandColors::textPrimary(), body);
    pet->setObjectName(QStringLiteral("queue-entry-pet"));
    title->addWidget(pet, 1);
    // Only an archived visit gets a colour of its own here. Every other status, cancelled
    // included, uses the primary colour, unlike the count pills above.
    auto* status = new StatusPill(entry.statusLabel(),
                                  entry.status == kCompleted ? stageColor(VisitStage::treating) : BrandColors::primary(), body);
    status->setObjectName(QStringLiteral("queue-entry-status"));
    title->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(title);
    column->addWidget(wrapped(kDoctorPrefix + entry.doctorName, 13, QFont::Normal, BrandColors::textSecondary(), body));
    column->addWidget(wrapped(kVisitDatePrefix + entry.visitDate, 13, QFont::Normal, BrandColors::textSecondary(), body));
    column->addWidget(selectableId(kVisitPrefix + entry.id, body));
    // Null means no note and no start for this visit, and then nothing is added to the card.
    if (QWidget* area = consultationAction(entry, body)) {
        column->addWidget(area);
    }
    if (entry.followUpAt) {
        column->addWidget(wrapped(kFollowUpPrefix + *entry.followUpAt, 13, QFont::Normal, BrandColors::textSecondary(), body));
    }
    auto* card = new Surface(body, 16, focused ? focusedColor() : BrandColors::surface());
    card->setObjectName(QStringLiteral("queue-entry"));
    // The cards share one object name, so the id and the focus are kept as properties to tell them
    // apart.
    card->setProperty("entryId", entry.id);
    card->setProperty("focused", focused);
    return card;
}

// Gives one of three results: a note for a visit in consultation, a box with the start button for
// a waiting visit of the consulting doctor, or null. The returned widget belongs to the given
// parent.
QWidget* HospitalQueueView::consultationAction(const HospitalQueueEntry& entry, QWidget* parent) {
    const HospitalAppointmentViewModel* vm = hospitalVm_;
    if (!vm) {
        return nullptr;
    }
    // Needed for the original visit, which comes here straight from the view model. For a queue
    // entry that was already replaced it changes nothing, as a version isn't higher than itself.
    const HospitalQueueEntry shown = effective(entry, vm);
    // Tested before the doctor is compared, so the note appears on any doctor's visit, while the
    // start is offered only to the visit's own doctor.
    if (shown.status == kInConsultation) {
        auto* note = new Note(kInConsultationNote, false, parent);
        note->setObjectName(QStringLiteral("queue-in-consultation"));
        return note;
    }
    if (!vm->consultingDoctorId() || *vm->consultingDoctorId() != shown.doctorId || shown.status != kWaiting) {
        return nullptr;
    }
    // The press handler holds its own copy of the visit, so it doesn't depend on the caller's
    // entry, which may be replaced by the next read.
    auto* start = new ActionButton(ActionButtonSpec{.label = kStartConsultation,
                                                    .onPressed = [this, shown] { startConsultation(shown); },
                                                    .style = ActionStyle::primary},
                                   parent);
    start->setObjectName(QStringLiteral("queue-start"));
    setDecides(start); // opens the visit's consultation
    start->setProperty("entryId", shown.id);
    // A start, and its verification, may wait for the client's whole time limit.
    start->setLoading(vm->consultationBusy() && startingId_ == shown.id);
    start->setEnabled(vm->canStartConsultation(shown));
    // Adding the button to this box's layout moves it from the parent into the box, so discarding
    // the box takes the button and its reason along.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(12);
    row->addWidget(start, 0, Qt::AlignVCenter);
    // A greyed start says why beside it, and on the button itself.
    const std::optional<QString> reason = start->isEnabled() ? std::nullopt : startBlockedReason(*vm, shown);
    if (reason) {
        auto* why = wrapped(*reason, 13, QFont::Normal, KitColors::warningText(), box);
        why->setObjectName(QStringLiteral("queue-start-locked"));
        row->addWidget(why, 1, Qt::AlignVCenter);
        start->setToolTip(*reason);
    } else {
        row->addStretch(1);
    }
    return box;
}

std::optional<QString> HospitalQueueView::startBlockedReason(const HospitalAppointmentViewModel& vm,
                                                             const HospitalQueueEntry& entry) const {
    // The first match wins, so the order decides what the user reads. While an unconfirmed start
    // is being verified, both consultationBusy() and pendingConsultation() can hold, and the other
    // cards then say kStartSending instead of asking for a verification that is already running.
    if (vm.pendingAction()) {
        return AppointmentText::kNotConfirmed; // an appointment action whose outcome is open
    }
    if (vm.consultationBusy()) {
        // This entry's own start or verification shows its spinner; the others wait for it.
        return startingId_ == entry.id ? std::nullopt : std::optional<QString>(kStartSending);
    }
    if (vm.pendingConsultation()) {
        return AppointmentText::kVerifyUnconfirmed + kStartPressVerify;
    }
    if (vm.locked()) {
        return kStartAppointmentBusy; // a check-in, cancellation or ticket look-up under way
    }
    // Both dates are compared as they are, and any difference locks the start, for an earlier day
    // as much as for a later one.
    if (entry.visitDate != vm.today()) {
        return kStartOnlyToday;
    }
    // No known cause: the button may still be grey, but it then has neither a text beside it nor a
    // tooltip.
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Actions

void HospitalQueueView::shiftDay(int days) {
    // The queue has no day of its own. It uses the store's appointment day, so a shift here also
    // moves the day of an appointments view on the same store.
    if (store_) {
        runDetached("queue-day", store_->setAppointmentDay(shiftedDay(store_->appointmentDay(), days)));
    }
}

void HospitalQueueView::pickDay() { runDetached("queue-pick-day", pickAppointmentDay(this, store_)); }

void HospitalQueueView::startConsultation(const HospitalQueueEntry& entry) {
    // runStart() takes the entry by value and the view as a QPointer, because the sheet can stay
    // open longer than the button, its handler or the view exists.
    runDetached("queue-start-consultation", runStart(this, entry));
}

QCoro::Task<void> HospitalQueueView::runStart(QPointer<HospitalQueueView> self, HospitalQueueEntry entry) {
    if (!self || !self->hospitalVm_) {
        co_return;
    }
    // Both pointers are copied out of the view before the first wait. If the view closes after the
    // confirmation, the start still runs to its end and the store is still read again.
    QPointer<HospitalAppointmentViewModel> vm = self->hospitalVm_;
    QPointer<StoreViewModel> store = self->store_;
    const QString message =
        entry.petName + kSeparator + entry.doctorName + kStartDialogSecondLine + entry.id + kStartDialogLastLine;
    const bool confirmed = co_await confirmStart(self, message);
    // The view model may have gone while the sheet was open, so it is tested again together with
    // the answer.
    if (!confirmed || !vm) {
        co_return;
    }
    // Set before the start is sent, so that when the view model reports itself busy, sync() finds
    // the id and puts the spinner on this entry, while the others show a reason to wait. sync()
    // clears it when the view model is idle again.
    if (self) {
        self->startingId_ = entry.id;
    }
    co_await vm->startConsultation(entry);
    // An unverified start keeps the snapshot as it is: the notice and the verification take over.
    if (vm && !vm->pendingConsultation() && store) {
        // Runs after any settled outcome, not only after a success, so that the cards and counts
        // come from a fresh read.
        co_await store->initialize();
    }
}
