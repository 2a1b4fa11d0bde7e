#pragma once

#include "core/foundation/clock.h"
#include "data/dto/contract_json.h"
#include "domain/entities/session.h"
#include "domain/repositories/sign_in_repository.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class TarnelClient;

// The sign-in repository's own failure texts.
namespace AuthText {
inline const QString kInvalidTenantId = QStringLiteral("请填写有效的企业编号。");
inline const QString kOrganizationEmpty = QStringLiteral("请填写组织账号。");
inline const QString kOrganizationNotFound = QStringLiteral("未找到该组织，请核对后台配置的组织名称。");
inline const QString kOrganizationInvalid = QStringLiteral("组织信息无效，请联系管理员。");
inline const QString kStateChanged = QStringLiteral("登录状态已变化，请重新操作。");
inline const QString kQrStatusUnknown = QStringLiteral("二维码状态无法确认，请刷新后重试。");
// Role label of every live sign-in.
inline const QString kLiveRole = QStringLiteral("门店员工");
} // namespace AuthText

// Creates and ends the signed-in state on the main back-end client: organisation name to tenant
// id, password or login-QR sign-in, the session built from the permission and context replies,
// and sign-out. Only one attempt counts at a time: every new tenant selection, sign-out or
// invalidate moves `generation` on, and an earlier attempt then fails with
// AuthText::kStateChanged at its next check. Tokens live in the client's memory only.
//
// Always owned by a std::shared_ptr: every operation keeps it alive until it ends.
class TarnelAuthRepository : public SignInRepository, public std::enable_shared_from_this<TarnelAuthRepository> {
public:
    explicit TarnelAuthRepository(std::shared_ptr<TarnelClient> client,
                                  std::shared_ptr<Clock> clock = Clock::system());

    static std::shared_ptr<TarnelAuthRepository> create(std::shared_ptr<TarnelClient> client,
                                                        std::shared_ptr<Clock> clock = Clock::system()) {
        return std::make_shared<TarnelAuthRepository>(std::move(client), std::move(clock));
    }

    // The organisation's tenant id as text (a positive decimal number).
    QCoro::Task<QString> resolveOrganization(QString name) override;
    // Password sign-in. The request's password is dropped as soon as the request body is built.
    QCoro::Task<SessionPtr> login(LoginRequest request) override;
    // A new login ticket for the tenant.
    QCoro::Task<LoginQr> createQr(QString tenantId) override;
    // The session once the ticket is confirmed; null while it is still waiting.
    QCoro::Task<SessionPtr> pollQr(LoginQr ticket) override;
    // Ends the local login at once, then waits for the back end's revocation. A time-out or a lost
    // connection is passed on: signed out here, revocation unconfirmed.
    QCoro::Task<void> logout() override;
    // Abandons whatever sign-in is under way and forgets the tokens.
    void invalidate() override;
    // Closes the client (once, when the application goes away).
    void close();

    quint64 generation() const noexcept { return generation_; }
    const std::shared_ptr<TarnelClient>& client() const noexcept { return client_; }

private:
    void selectTenant(const QString& tenantId);
    QCoro::Task<SessionPtr> finish(Json tokens, quint64 noted);
    static SessionPtr buildSession(const Json& permissionInfo, const Json& context);

    std::shared_ptr<TarnelClient> client_;
    std::shared_ptr<Clock> clock_;
    quint64 generation_ = 0;
};
