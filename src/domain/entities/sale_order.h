#pragma once

#include "domain/entities/cart_line.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A bill: an experience settlement (detailed, with its lines) or a live order summary (not
// detailed: no lines, no visit, "—" as customer name and payment label). Pages show lines and
// offer a refund only for a detailed bill.
struct SaleOrder {
    QString id;
    QString no;           // order number as shown
    QString customerName; // "散客" for a walk-in experience bill
    QString petName;      // empty when there is none
    QString statusText;
    QString paymentLabel;
    std::optional<QString> visitId; // the visit whose charges the bill settled
    QDateTime payTime;
    qint64 payPrice = 0;    // fen
    qint64 refundPrice = 0; // fen; 0 while not refunded
    QList<CartLine> lines;
    bool detailed = false;

    bool isRefunded() const noexcept { return refundPrice > 0; }
};
