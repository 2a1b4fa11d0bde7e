#pragma once

#include <QCoroTask>
#include <QString>
#include <QTime>

#include <optional>

class QWidget;

inline const QString kTimePickerTitle = QStringLiteral("选择时间");
inline const QString kTimePickerHour = QStringLiteral("时");
inline const QString kTimePickerMinute = QStringLiteral("分");

// A sheet with an hour (0 to 23) and a minute (0 to 59) field, opened on `initial` (00:00 when it
// is not valid). Yields the time picked, seconds zero ("确定" or Enter), or nothing when the sheet
// was closed otherwise ("取消", Esc, a click outside, or `page` went away). The arrow keys and
// the wheel step a field and wrap around at its ends.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* page, QTime initial, QString title = kTimePickerTitle);
