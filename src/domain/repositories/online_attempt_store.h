#pragma once

#include "domain/entities/online_order.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// A print request that could not be put on disk: nothing was sent. Deliberately not an
// AppFailure; the print views show their fallback text for it.
class PrintAttemptNotSaved : public std::runtime_error {
public:
    static inline const QString kText = QStringLiteral("打印请求未能保存，尚未提交云端。");
    PrintAttemptNotSaved() : std::runtime_error(kText.toStdString()) {}
};

// The unfinished print requests of one back end, tenant and operator, kept on the PC at most one
// per store, order and scene, from before the request is first sent until staff have seen its
// task final: a request whose reply was lost is found again (also after a restart) and sent
// again under its own key, never under a new one. Always owned by a std::shared_ptr.
class OnlineAttemptStore {
public:
    virtual ~OnlineAttemptStore() = default;

    // The stored request, or none. A record that cannot be read fails (never "none"): with
    // AppFailure for a value that is no print request, with another error when it is no JSON
    // at all or the file cannot be read.
    virtual QCoro::Task<std::optional<OnlinePrintAttempt>> load(QString storeId, QString orderId, QString scene) = 0;
    // Stores `attempt` under its own order id and scene, replacing what is there; done only once
    // it is on disk, else fails with PrintAttemptNotSaved.
    virtual QCoro::Task<void> save(QString storeId, OnlinePrintAttempt attempt) = 0;
    // Removes the record; removing none is no failure.
    virtual QCoro::Task<void> acknowledge(QString storeId, QString orderId, QString scene) = 0;
};
