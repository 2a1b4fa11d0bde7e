/*
 * Lets the user pick one day from a range on a calendar in a sheet. pickDate builds the calendar
 * and the two buttons, then suspends until the sheet closes. Confirming and activating a day both
 * close the sheet with a date, cancelling closes it with an empty QVariant, and the code after the
 * wait turns whatever came back into a date within the range or nothing.
 */
#include "presentation/shared/kit/date_picker.h"

#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// Expects `first` not to be after `last`. For 5 to 20 May, 2 May becomes 5 May, 25 May becomes 20
// May and 12 May stays; an invalid date also gives `first`.
QDate clampedDate(QDate initial, QDate first, QDate last) {
    if (!initial.isValid() || initial < first) {
        return first;
    }
    return initial > last ? last : initial;
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* page, QDate first, QDate last, QDate initial, QString title) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("date-picker"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(content);
    calendar->setObjectName(QStringLiteral("date-picker-calendar"));
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(clampedDate(initial, first, last));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setMinimumHeight(300);
    calendar->setFont(Brand::font(14));
    // The month bar in the brand's blue with the kit's own chevrons.
    calendar->setStyleSheet(QStringLiteral(
        "#qt_calendar_navigationbar { background: %1; border-radius: 10px; min-height: 44px; }"
        "#qt_calendar_navigationbar QToolButton { color: white; font-weight: bold; padding: 6px 10px; border: none;"
        " background: transparent; border-radius: 8px; }"
        "#qt_calendar_navigationbar QToolButton:hover { background: %2; }"
        "#qt_calendar_navigationbar QToolButton::menu-indicator { image: none; width: 0; }")
                                .arg(BrandColors::primary().name(), BrandColors::primaryDark().name()));
    // These are the object names Qt gives to the calendar's own month buttons. They are looked up
    // by name because QCalendarWidget has no accessor for them; if one is not found, it is skipped
    // and the calendar still works.
    const std::pair<const char*, char16_t> arrows[] = {{"qt_calendar_prevmonth", 0xE5CB}, {"qt_calendar_nextmonth", 0xE5CC}};
    for (const auto& [name, glyph] : arrows) {
        if (auto* arrow = calendar->findChild<QToolButton*>(QLatin1String(name))) {
            arrow->setIcon(BrandIcons::icon(glyph, Qt::white, 24));
            arrow->setIconSize(QSize(24, 24));
        }
    }
    column->addWidget(calendar);
    // The sheet gives the focus to its content's focus proxy: arrows move the day at once.
    content->setFocusProxy(calendar);

    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The empty QVariant cannot be converted to a QDate, so cancelling ends in the nullopt branch
    // after the wait.
    auto* cancel = new ActionButton(ActionButtonSpec{.label = kDatePickerCancel,
                                                     .onPressed = [footer] { closeSheet(footer, QVariant()); },
                                                     .style = ActionStyle::neutral,
                                                     .expand = true},
                                    footer);
    cancel->setObjectName(QStringLiteral("date-picker-cancel"));
    // Reads the selected date when pressed, not when the button is made, so it returns the day
    // last moved to.
    auto* confirm = new ActionButton(
        ActionButtonSpec{.label = kDatePickerConfirm,
                         .onPressed = [footer, calendar] { closeSheet(footer, calendar->selectedDate()); },
                         .style = ActionStyle::primary,
                         .expand = true},
        footer);
    confirm->setObjectName(QStringLiteral("date-picker-confirm"));
    confirm->setDefault(true);
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);
    // Enter, or a double click on a day.
    QObject::connect(calendar, &QCalendarWidget::activated, footer,
                     [footer](QDate date) { closeSheet(footer, date); });

    const std::optional<QVariant> result = co_await sheetDialog(page, content, std::move(title), footer, Sheet::ScanRule::giveWay);
    // Covers both ways of having no date: no result at all, or a result that is not a date.
    if (!result || !result->canConvert<QDate>()) {
        co_return std::nullopt;
    }
    const QDate picked = result->toDate();
    // The range is checked once more on the way out, so a caller never gets a day outside
    // first..last. If `first` lies after `last`, no date can pass and the answer is nothing.
    if (!picked.isValid() || picked < first || picked > last) {
        co_return std::nullopt;
    }
    co_return picked;
}
