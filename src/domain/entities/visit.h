#pragma once

#include "domain/entities/cart_line.h"
#include "domain/entities/visit_stage.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A booking and the visit that grows out of it.
struct Visit {
    QString id;
    QString customerId;
    QString petId;
    QString petName;   // copied at booking
    QString ownerName; // copied at booking
    QString species;   // "CAT" or "DOG", copied from the pet
    QString serviceName;
    QString staffId;
    QString staffName;
    QString note;   // may be empty
    QString source; // "门店预约", "小程序预约" or "电话预约"
    QDateTime time; // planned start
    VisitStage stage = VisitStage::booked;
    qint64 version = 0;      // 0 when made, one higher after every stage change
    QList<CartLine> charges; // confirmed charges the cashier bills with the visit

    // This visit at `stage`, one version higher, with the same charges. Checks nothing: which
    // moves are allowed is the caller's business.
    Visit withStage(VisitStage stage) const;
};
