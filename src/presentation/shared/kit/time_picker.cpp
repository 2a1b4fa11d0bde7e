/*
 * Asks for a time of day in a sheet and hands it back through a coroutine. The fields and the
 * footer are built first, then the coroutine waits while the sheet is open. The footer's buttons
 * end the wait through closeSheet(), with a time for confirm and an empty value for cancel, and
 * the code after the wait turns anything but a valid time into no result.
 */
#include "presentation/shared/kit/time_picker.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/date_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {

// QSpinBox shows "9"; the picker shows "09".
class TwoDigitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Pads to width 2 in base 10 with zeros: 9 gives "09", 23 stays "23".
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

} // namespace

QCoro::Task<std::optional<QTime>> pickTime(QWidget* page, QTime initial, QString title) {
    // An invalid QTime reports -1 for its hour and minute, so midnight stands in before the fields
    // read them.
    const QTime start = initial.isValid() ? initial : QTime(0, 0);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("time-picker"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(10);
    row->addStretch(1);

    const auto makeField = [content](int maximum, int value, const QString& name) {
        auto* field = new TwoDigitSpinBox(content);
        field->setObjectName(name);
        field->setRange(0, maximum);
        // One step up from 23 gives hour 0, and one step down from minute 0 gives 59; the other
        // field does not change.
        field->setWrapping(true);
        field->setValue(value);
        field->setAlignment(Qt::AlignCenter);
        field->setFont(Brand::font(28, QFont::Bold));
        field->setMinimumSize(116, 64);
        return field;
    };
    QSpinBox* hour = makeField(23, start.hour(), QStringLiteral("time-picker-hour"));
    QSpinBox* minute = makeField(59, start.minute(), QStringLiteral("time-picker-minute"));
    const auto unit = [content](const QString& text) {
        return Brand::label(text, 16, QFont::Normal, BrandColors::textSecondary(), content);
    };
    row->addWidget(hour);
    row->addWidget(unit(kTimePickerHour));
    row->addSpacing(8);
    row->addWidget(minute);
    row->addWidget(unit(kTimePickerMinute));
    row->addStretch(1);
    // The sheet gives the focus to its content's focus proxy: the hour takes the keys at once.
    content->setFocusProxy(hour);

    auto* footer = new QWidget;
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    auto* cancel = new ActionButton(ActionButtonSpec{.label = kDatePickerCancel,
                                                     .onPressed = [footer] { closeSheet(footer, QVariant()); },
                                                     .style = ActionStyle::neutral,
                                                     .expand = true},
                                    footer);
    cancel->setObjectName(QStringLiteral("time-picker-cancel"));
    // The closure holds the fields by pointer and reads them at the press, so it returns what they
    // show then, not their opening values.
    auto* confirm = new ActionButton(
        ActionButtonSpec{.label = kDatePickerConfirm,
                         .onPressed = [footer, hour, minute] { closeSheet(footer, QTime(hour->value(), minute->value())); },
                         .style = ActionStyle::primary,
                         .expand = true},
        footer);
    confirm->setObjectName(QStringLiteral("time-picker-confirm"));
    confirm->setDefault(true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);

    // The parameters are taken by value and live in the coroutine's frame across the wait. Nothing
    // below touches the page or the fields, which may be gone by then.
    const std::optional<QVariant> result = co_await sheetDialog(page, content, std::move(title), footer, Sheet::ScanRule::giveWay);
    // Two cases end here: a sheet closed without a result, and cancel's empty QVariant, which does
    // not convert to QTime.
    if (!result || !result->canConvert<QTime>()) {
        co_return std::nullopt;
    }
    const QTime picked = result->toTime();
    // canConvert() looks at the type alone, so a convertible value can still yield an invalid
    // time.
    if (!picked.isValid()) {
        co_return std::nullopt;
    }
    co_return QTime(picked.hour(), picked.minute());
}
