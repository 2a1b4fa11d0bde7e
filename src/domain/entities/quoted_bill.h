#pragma once

#include <QDateTime>
#include <QString>

// The price of a cart at quote time (see bill_rules).
struct QuotedBill {
    QString fingerprint; // the cart fingerprint at quote time
    qint64 subtotal = 0; // fen
    qint64 discount = 0; // member discount, fen
    qint64 payable = 0;  // subtotal less discount, fen
    QDateTime expiresAt; // quote time plus 300 seconds
};
