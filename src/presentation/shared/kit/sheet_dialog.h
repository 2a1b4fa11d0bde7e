#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

// Opens the modal sheet dialog over the window of `page` and returns the value it was closed
// with; no value when it was closed by its close button "关闭", a click outside it, Esc, or
// because `page` went away. The sheet takes `content` and `footer`.
QCoro::Task<std::optional<QVariant>> sheetDialog(QWidget* page, QWidget* content, QString title, QWidget* footer = nullptr);
// Closes the sheet that holds `inside` with `value`; does nothing outside a sheet.
void closeSheet(QWidget* inside, const QVariant& value);

// A sheet with the message and the footer "取消" / `action` (danger style when `danger`);
// true only when the action button was pressed. The action is the sheet's default button (Enter
// presses it) unless it is a danger.
inline const QString kConfirmDefaultAction = QStringLiteral("确认");
inline const QString kConfirmCancel = QStringLiteral("取消");
QCoro::Task<bool> confirmAction(QWidget* page, QString title, QString message, QString action = kConfirmDefaultAction,
                                bool danger = false);
