/*
 * Builds the small controls whose presses run a caller's function or a store task, and changes the
 * appointment day without touching its time. The functions share no state; what links them is
 * lifetime. Buttons and coroutines can outlast the store or page they serve, so those are held in
 * guarded pointers and tested at the moment of use, and old widgets are deleted only after the
 * current event.
 */
#include "presentation/reception/views/reception_parts.h"

#include "core/foundation/detached_task.h"
#include "presentation/reception/views/reception_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/date_picker.h"
#include "presentation/shared/kit/opening_focus.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QScrollArea>
#include <QWidget>

namespace reception_parts {

// One day back from 1 March 2025 09:30 is 28 February 09:30. The picker's range is not applied
// here.
QDateTime shiftedDay(const QDateTime& day, int days) { return day.addDays(days); }

// The shift function is copied into two buttons, which call it with -1 and 1, while pick has a
// single user and is moved. The day button has no text until the caller sets it.
DayBar dayBar(QWidget* parent, const QString& prefix, std::function<void(int)> shift, std::function<void()> pick) {
    auto* days = new QWidget(parent);
    auto* flow = new FlowLayout(days, 8, 8);
    auto* previous = new ActionButton(ActionButtonSpec{.label = ReceptionText::kPreviousDay,
                                                       .onPressed = [shift] { shift(-1); },
                                                       .icon = kChevronLeft,
                                                       .style = ActionStyle::neutral},
                                      days);
    previous->setObjectName(prefix + QStringLiteral("-previous-day"));
    auto* day = new ActionButton(ActionButtonSpec{.label = QString(),
                                                  .onPressed = std::move(pick),
                                                  .icon = kCalendar,
                                                  .style = ActionStyle::neutral},
                                 days);
    day->setObjectName(prefix + QStringLiteral("-day"));
    markOpeningStop(day); // the day shown is the page's field: its focus opens there
    auto* next = new ActionButton(ActionButtonSpec{.label = ReceptionText::kNextDay,
                                                   .onPressed = [shift] { shift(1); },
                                                   .icon = kChevronRight,
                                                   .style = ActionStyle::neutral},
                                  days);
    next->setObjectName(prefix + QStringLiteral("-next-day"));
    flow->addWidget(previous);
    flow->addWidget(day);
    flow->addWidget(next);
    // The caller gets the flow to append further buttons to the row and the day button to label
    // it; the buttons themselves belong to the row widget.
    return DayBar{days, flow, day};
}

// The guarded pointers are taken by value, so the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<void> pickAppointmentDay(QPointer<QWidget> page, QPointer<StoreViewModel> store) {
    if (!page || !store) {
        co_return;
    }
    const std::optional<QDate> picked = co_await pickDate(page, kFirstDay, kLastDay, store->appointmentDay().date());
    // Nothing picked leaves the day alone. Page and store are tested again because either may have
    // been destroyed while the calendar was open.
    if (picked && page && store) {
        // Read after the wait, so the time is the store's current one: 3 May 14:20 with 7 May
        // picked becomes 7 May 14:20.
        QDateTime day = store->appointmentDay();
        day.setDate(*picked);
        co_await store->setAppointmentDay(day);
    }
}

// The callback keeps the pointer `operation`, not a copy of its text, so pass a string literal or
// something else that outlives the button. The button is made without a parent: the caller has to
// place it.
ActionButton* rereadButton(const char* operation, StoreViewModel* store) {
    auto* button = new ActionButton(ActionButtonSpec{.label = ReceptionText::kReread,
                                                     .onPressed =
                                                         [operation, store = QPointer<StoreViewModel>(store)] {
                                                             if (store) {
                                                                 runDetached(operation, store->initialize());
                                                             }
                                                         },
                                                     .icon = kRefresh,
                                                     .style = ActionStyle::primary});
    button->setObjectName(QString::fromLatin1(operation));
    return button;
}

QScrollArea* pageScroller(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    area->setWidgetResizable(true);
    // With no horizontal bar and a resizable widget, the content has to fit the viewport's width
    // by wrapping or shrinking.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    // setWidget turns the fill on: the page's own background shows through.
    content->setAutoFillBackground(false);
    return area;
}

// Null is accepted, so callers can pass a member that was never filled. Losing the parent also
// takes the widget out of its layout at once, which frees the place for its successor; the object
// itself lives until control returns to the event loop.
void discard(QWidget* widget) {
    if (!widget) {
        return;
    }
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QColor stageColor(VisitStage stage) {
    switch (stage) {
    case VisitStage::waiting:
        return QColor(0xB6, 0x6A, 0x0B);
    case VisitStage::treating:
        return QColor(0x16, 0x83, 0x6A);
    case VisitStage::billing:
        return QColor(0x81, 0x59, 0xC9);
    // These four share the blue below. They are listed instead of covered by a default, so a
    // compiler can warn when a new stage is missing here.
    case VisitStage::booked:
    case VisitStage::consulting:
    case VisitStage::completed:
    case VisitStage::cancelled:
        break;
    }
    return QColor(0x25, 0x63, 0xEB);
}

} // namespace reception_parts
