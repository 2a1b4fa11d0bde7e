#pragma once

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

class QWidget;

inline const QString kDatePickerTitle = QStringLiteral("选择日期");
inline const QString kDatePickerCancel = QStringLiteral("取消");
inline const QString kDatePickerConfirm = QStringLiteral("确定");

// The initial day of a picker over first..last: `initial` held into the range.
QDate clampedDate(QDate initial, QDate first, QDate last);

// A sheet with a month calendar that offers the days from `first` to `last` (both included),
// opened on `initial` held into that range. Yields the day picked ("确定", Enter or a double
// click on a day), or nothing when the sheet was closed otherwise ("取消", Esc, a click
// outside, or `page` went away).
QCoro::Task<std::optional<QDate>> pickDate(QWidget* page, QDate first, QDate last, QDate initial,
                                           QString title = kDatePickerTitle);
