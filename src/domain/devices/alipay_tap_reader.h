#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The Alipay tap device ("碰一下") attached to the PC: the vendor's cashier page shows an amount
// and reads the customer's Alipay pay code from a tapped phone. Collection uses the code exactly
// like a scanned one.
class AlipayTapReader {
public:
    virtual ~AlipayTapReader() = default;

    // Whether this reader is set up for exactly this back end, store and tenant.
    virtual bool configuredFor(const QString& server, const QString& storeId, const QString& tenantId) const = 0;
    // Reads the customer's pay code for `amountCent` and `tradeNo`; nothing when the read was
    // cancelled or the device gave no answer. Fails with AppFailure.
    virtual QCoro::Task<std::optional<QString>> readCode(qint64 amountCent, QString tradeNo) = 0;
    // Ends a running read (the vendor's cashier page is closed); nothing when none runs. Fails
    // with AppFailure when the device does not confirm that its page closed.
    virtual QCoro::Task<> cancel() = 0;
};
