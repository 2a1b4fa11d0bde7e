#pragma once

// Small pieces the reception module's views share: the scrolling page, the day steps and the
// way old cards are let go.

#include "domain/entities/visit_stage.h"

#include <QColor>
#include <QDate>
#include <QDateTime>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class ActionButton;
class FlowLayout;
class QScrollArea;
class QWidget;
class StoreViewModel;

namespace reception_parts {

// The range the day pickers of the reception module offer.
inline const QDate kFirstDay{2025, 1, 1};
inline const QDate kLastDay{2035, 1, 1};

// Glyphs of the Material Icons font.
inline constexpr char16_t kChevronLeft = 0xE5CB;
inline constexpr char16_t kChevronRight = 0xE5CC;
inline constexpr char16_t kCalendar = 0xEBCC;
inline constexpr char16_t kRefresh = 0xE5D5;
inline constexpr char16_t kInfo = 0xE88E;
inline constexpr char16_t kAdd = 0xE145;
inline constexpr char16_t kPointOfSale = 0xF17E;

// `day` moved by `days` calendar days at the same wall-clock time (a day across a change to or
// from summer time is 23 or 25 hours long).
QDateTime shiftedDay(const QDateTime& day, int days);

// The day steps: "前一天", the day itself (opens the picker; its label is the caller's) and
// "后一天" in a flowing row, named `<prefix>-previous-day`, `<prefix>-day` and `<prefix>-next-day`.
struct DayBar {
    QWidget* widget;
    FlowLayout* flow;
    ActionButton* day;
};
DayBar dayBar(QWidget* parent, const QString& prefix, std::function<void(int)> shift, std::function<void()> pick);

// Lets the user pick the appointment day on a calendar over `page`; only the calendar day
// changes, the time of day stays.
QCoro::Task<void> pickAppointmentDay(QPointer<QWidget> page, QPointer<StoreViewModel> store);

// The "重新读取" button of a list that could not be read: reads the store again under
// `operation` (a fixed name, also the button's name).
ActionButton* rereadButton(const char* operation, StoreViewModel* store);

// A frameless vertical scroller over `content`, which takes the page's width.
QScrollArea* pageScroller(QWidget* content, QWidget* parent);

// Takes `widget` out of the tree at once and deletes it later: it may be the button whose press
// is being handled.
void discard(QWidget* widget);

// The colour of a visit stage on the board, in the rows and in the pills.
QColor stageColor(VisitStage stage);

} // namespace reception_parts
