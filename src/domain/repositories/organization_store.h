#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The organisation account that last signed in successfully, remembered per back-end server.
// Every failure reaches the caller as an AppFailure; the caller decides what to tell the user.
class OrganizationStore {
public:
    virtual ~OrganizationStore() = default;

    // The remembered account for the server, or nothing.
    virtual QCoro::Task<std::optional<QString>> read(QString server) = 0;
    // Remembers the account for the server, replacing any earlier one.
    virtual QCoro::Task<void> write(QString server, QString organizationAccount) = 0;
};
