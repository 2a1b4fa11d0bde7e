#pragma once

#include <QString>
#include <QStringList>

// A member.
struct Customer {
    QString id;
    QString name;
    QString mobile;     // masked as shown: "135****7731"
    QString level;      // "金卡会员", "银卡会员", "普通会员"
    qint64 balance = 0; // stored value in fen
    qint64 points = 0;
    QStringList tags;
};
