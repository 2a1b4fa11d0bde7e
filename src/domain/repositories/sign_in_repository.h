#pragma once

#include "domain/entities/session.h"

#include <QCoroTask>
#include <QString>

// Creates and ends the signed-in state: organisation name to tenant id, password or login-QR
// sign-in, sign-out. The live implementation talks to the back end (TarnelAuthRepository); the
// sign-in view model sees only this. Always owned by a std::shared_ptr. Every asynchronous
// operation fails with AppFailure.
class SignInRepository {
public:
    virtual ~SignInRepository() = default;

    // The organisation's tenant id as text (a positive decimal number).
    virtual QCoro::Task<QString> resolveOrganization(QString name) = 0;
    // Password sign-in.
    virtual QCoro::Task<SessionPtr> login(LoginRequest request) = 0;
    // A new login ticket for the tenant.
    virtual QCoro::Task<LoginQr> createQr(QString tenantId) = 0;
    // The session once the ticket is confirmed; null while it is still waiting.
    virtual QCoro::Task<SessionPtr> pollQr(LoginQr ticket) = 0;
    // Ends the local login at once, then waits for the back end's revocation.
    virtual QCoro::Task<void> logout() = 0;
    // Abandons whatever sign-in is under way and forgets the tokens.
    virtual void invalidate() = 0;
};
