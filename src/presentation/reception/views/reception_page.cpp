/*
 * Picks at construction what a store gets: a live store is handed to one child view that does the
 * rest, while an experience store has its fixed parts built once by buildExperience and its cards
 * filled by sync. The day buttons draw nothing themselves: they start a detached task on the
 * store, and its changed signal leads back to sync, which reads the day and visits again. sync
 * compares a text key of the visits with the one it drew last, so a signal that alters nothing in
 * the key leaves the cards alone.
 */
#include "presentation/reception/views/reception_page.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "presentation/reception/views/appointment_form.h"
#include "presentation/reception/views/hospital_appointments_view.h"
#include "presentation/reception/views/hospital_queue_view.h"
#include "presentation/reception/views/reception_parts.h"
#include "presentation/reception/views/reception_texts.h"
#include "presentation/reception/views/visit_board.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

using namespace ReceptionText;
using namespace reception_parts;

// A null clock passed explicitly is replaced by the system clock, so clock_ can be used without a
// check. A null store is accepted too: it takes the experience path, which then shows its fixed
// parts without any visits.
ReceptionPage::ReceptionPage(StoreViewModel* store, HospitalAppointmentViewModel* hospitalVm, bool appointmentsMode,
                             std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent),
      store_(store),
      hospitalVm_(hospitalVm),
      appointmentsMode_(appointmentsMode),
      clock_(clock ? std::move(clock) : Clock::system()) {
    setObjectName(QStringLiteral("reception-page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (store_ && !store_->isExperience()) {
        if (appointmentsMode_) {
            auto* view = new HospitalAppointmentsView(store_, clock_, this);
            outer->addWidget(view);
            // Ctrl+F reaches the search also when the focus is outside the page.
            ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [view] {
                view->searchField()->focusField();
            });
        } else {
            outer->addWidget(new HospitalQueueView(store_, hospitalVm_, this));
        }
        // A live page ends here, so body_, dayButton_ and arriving_ stay null and sync is not
        // connected; the view made above follows the store by itself.
        return;
    }
    buildExperience();
}

ReceptionPage::~ReceptionPage() = default;

// Must run once, after the constructor has set the outer layout, because layout() is used below.
// Sections appear in the order they are added to the column.
void ReceptionPage::buildExperience() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    // QScrollArea needs the content to have its layout before it is set, so the column is
    // installed first; widgets added to the column afterwards are still laid out.
    layout()->addWidget(pageScroller(content, this));

    // 1. The heading with the booking.
    auto* book = new ActionButton(ActionButtonSpec{.label = kNewBooking,
                                                   .onPressed = [this] { openBookingForm(); },
                                                   .icon = kAdd,
                                                   .style = ActionStyle::primary},
                                  nullptr);
    book->setObjectName(QStringLiteral("reception-new-booking"));
    auto* heading = new PageHeading(appointmentsMode_ ? kScheduleTitle : kReceptionTitle,
                                    appointmentsMode_ ? kScheduleSubtitle : kReceptionSubtitle, book, content);
    heading->setObjectName(QStringLiteral("reception-heading"));
    column->addWidget(heading);

    // 2. The day.
    const DayBar dayBar = reception_parts::dayBar(
        content, QStringLiteral("reception"), [this](int days) { shiftDay(days); }, [this] { pickDay(); });
    // Kept because sync writes the day into this button; dayBar makes it with an empty label.
    dayButton_ = dayBar.day;
    QWidget* days = dayBar.widget;
    auto* today = new ActionButton(ActionButtonSpec{.label = kToday,
                                                    .onPressed = [this] { showToday(); },
                                                    .style = ActionStyle::secondary},
                                   days);
    today->setObjectName(QStringLiteral("reception-today"));
    dayBar.flow->addWidget(today);
    column->addWidget(days);

    // 3. The day's visits.
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    // Reserves the place between the day bar and the arriving section. sync keeps one widget in
    // it, bodyContent_, and swaps it there without disturbing the neighbours.
    column->addLayout(body_);

    // 4. Still to arrive (not in appointments mode).
    if (!appointmentsMode_) {
        // Stays null in appointments mode, which is how sync knows to skip the arriving list. The
        // subtitle starts empty and gets its count from sync.
        arriving_ = new PageHeading(kArrivingTitle, QString(), nullptr, content);
        arriving_->setObjectName(QStringLiteral("reception-arriving"));
        column->addWidget(arriving_);
        arrivingList_ = new QVBoxLayout;
        arrivingList_->setContentsMargins(0, 0, 0, 0);
        arrivingList_->setSpacing(10);
        column->addLayout(arrivingList_);
        auto* note = new Note(kFrontDeskNote, false, content);
        note->setObjectName(QStringLiteral("reception-front-desk-note"));
        column->addWidget(note);
    }
    // Takes the spare height of a tall window, so the sections stay together at the top.
    column->addStretch(1);

    if (store_) {
        connect(store_, &StoreViewModel::changed, this, [this] { sync(); });
    }
    // Fills the page now instead of at the next change signal. It comes last because sync uses the
    // button and layouts made above.
    sync();
}

void ReceptionPage::sync() {
    const StoreViewModel* store = store_;
    if (!store || store->disposed() || !body_) {
        return;
    }
    const QString day = dayKey(store->appointmentDay());
    if (dayButton_->spec().label != day) {
        dayButton_->setLabel(day);
    }

    // The cards are made again only when the day's visits or the busy flag change.
    const QList<Visit> visits = store->dayVisits();
    // For an idle store with one visit of id A7, version 3, stage number 2 and time 1000 ms, the
    // key is the day followed by "|idle|A7:3:2:1000". Even a day without visits gives a non-empty
    // key, so the first call gets past the comparison with the empty shownKey_.
    QString key = day + (store->busy() ? QStringLiteral("|busy") : QStringLiteral("|idle"));
    for (const Visit& visit : visits) {
        // A visit counts as changed only through these four values and its place in the list.
        // Anything else a card should show must come with a new version, or be added here.
        key += QLatin1Char('|') + visit.id + QLatin1Char(':') + QString::number(visit.version) + QLatin1Char(':') +
               QString::number(int(visit.stage)) + QLatin1Char(':') + QString::number(visit.time.toMSecsSinceEpoch());
    }
    if (key == shownKey_) {
        return;
    }
    shownKey_ = key;

    QWidget* page = this;
    StoreViewModel* model = store_;
    // The member is cleared before the old body is let go. On the first run it is null, which
    // discard accepts.
    discard(std::exchange(bodyContent_, nullptr));
    if (visits.isEmpty()) {
        auto* empty = new EmptyState(kDayEmptyTitle, kDayEmptyText, kAppointmentScene);
        empty->setObjectName(QStringLiteral("reception-day-empty"));
        bodyContent_ = new Surface(empty, 24);
    } else if (appointmentsMode_) {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(10);
        for (qsizetype i = 0; i < visits.size(); ++i) {
            // Dividers stand between rows only: three visits give two dividers and none above the
            // first.
            if (i > 0) {
                rows->addWidget(new Divider(QString()));
            }
            rows->addWidget(new reception_detail::VisitRow(visits[i], model, page));
        }
        bodyContent_ = new Surface(list, 16);
    } else {
        // The board gets all visits of the day, including the booked ones that are listed again
        // under the arriving heading.
        bodyContent_ = reception_detail::visitBoard(visits, model, page, kMinColumnWidth);
    }
    // A name the builder has already given is kept; only an unnamed body receives the default.
    bodyContent_->setObjectName(bodyContent_->objectName().isEmpty() ? QStringLiteral("reception-body")
                                                                      : bodyContent_->objectName());
    body_->addWidget(bodyContent_);

    if (!arriving_) {
        return;
    }
    // The exchange empties the member while the loop walks the old cards, so the new ones are
    // appended to a clean list. It also runs on a day without visits, where it clears the cards of
    // the day before.
    for (QWidget* card : std::exchange(arrivingCards_, {})) {
        discard(card);
    }
    int booked = 0;
    for (const Visit& visit : visits) {
        if (visit.stage != VisitStage::booked) {
            continue;
        }
        ++booked;
        auto* card = new Surface(new reception_detail::VisitRow(visit, model, page), 14);
        card->setObjectName(QStringLiteral("reception-arriving-card"));
        arrivingList_->addWidget(card);
        arrivingCards_.append(card);
    }
    // Stages booked, waiting, booked give two cards and the number 2; with none booked the heading
    // stays and shows 0.
    arriving_->setSubtitle(kArrivingSubtitlePrefix + QString::number(booked) + kArrivingSubtitleSuffix);
}

// Counts from the store's day, not from the label, and leaves the label to sync.
void ReceptionPage::shiftDay(int days) {
    if (store_) {
        runDetached("reception-day", store_->setAppointmentDay(shiftedDay(store_->appointmentDay(), days)));
    }
}

// Takes the time of day from the clock as well, whereas the day steps keep the time the store
// already has.
void ReceptionPage::showToday() {
    if (store_) {
        runDetached("reception-today", store_->setAppointmentDay(clock_->now()));
    }
}

// Needs no check of store_: the coroutine returns at once when it is null.
void ReceptionPage::pickDay() { runDetached("reception-pick-day", pickAppointmentDay(this, store_)); }

// The form receives the page's own clock, so it can share one notion of now with the today button.
void ReceptionPage::openBookingForm() {
    runDetached("reception-booking", reception_detail::showBookingForm(this, store_, clock_));
}
