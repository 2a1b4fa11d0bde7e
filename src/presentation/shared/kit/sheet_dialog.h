#pragma once

#include "presentation/shared/sheet_host.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

// Opens the modal sheet dialog over the window of `page` and returns the value it was closed
// with; no value when it was closed by its close button "关闭", a click outside it, Esc, or
// because `page` went away. The sheet takes `content` and `footer`. `scanRule` says what a scan
// does while it is on top: a chooser, or a sheet that only shows something, gives way to it.
QCoro::Task<std::optional<QVariant>> sheetDialog(QWidget* page, QWidget* content, QString title, QWidget* footer = nullptr,
                                                 Sheet::ScanRule scanRule = Sheet::ScanRule::refuse);
// Closes the sheet that holds `inside` with `value`; does nothing outside a sheet.
void closeSheet(QWidget* inside, const QVariant& value);
// Marks the sheet that holds `inside` as one that guards money or stock: it takes no Enter in its
// first moments on screen (Sheet::guardEnter). Does nothing outside a sheet.
void guardSheetEnter(QWidget* inside);

// A sheet with the message and the footer "取消" / `action` (danger style when `danger`);
// true only when the action button was pressed. The action is the sheet's default button (Enter
// presses it) unless it is a danger.
inline const QString kConfirmDefaultAction = QStringLiteral("确认");
inline const QString kConfirmCancel = QStringLiteral("取消");
QCoro::Task<bool> confirmAction(QWidget* page, QString title, QString message, QString action = kConfirmDefaultAction,
                                bool danger = false);
// The same confirmation for an action that moves money or stock (collect, create an order,
// refund, ship, hand over, discard a print request): Enter confirms it only once it has been on
// screen a moment, so that a scanner's second Enter never does.
QCoro::Task<bool> confirmGuarded(QWidget* page, QString title, QString message, QString action = kConfirmDefaultAction,
                                 bool danger = false);
