#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/operation_counter.h"
#include "domain/entities/session.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class OrganizationStore;
class QTimer;
class SignInRepository;

// Texts the sign-in state shows.
namespace AuthViewText {
inline const QString kOrganizationMissing = QStringLiteral("请填写组织账号。");
inline const QString kUsernameInvalid = QStringLiteral("工号须与后台员工登录账号一致，为 4～30 位字母或数字。");
inline const QString kPasswordInvalid = QStringLiteral("请输入 4～16 位工号密码。");
inline const QString kQrNeedsOrganization = QStringLiteral("请先填写组织账号，再生成登录二维码。");
inline const QString kQrExpired = QStringLiteral("二维码已过期，请刷新后重试。");
inline const QString kRevocationUnconfirmed = QStringLiteral("本机已退出，主站会话撤销暂未确认。");
inline const QString kLoginExpired = QStringLiteral("登录已过期，请重新登录。");
inline const QString kRememberedUnreadable = QStringLiteral("无法读取本机组织账号，请手动填写。");
inline const QString kRememberFailed = QStringLiteral("本次登录成功，组织账号未能记住，下次请重新填写。");
} // namespace AuthViewText

// The state behind the login page and the owner of the signed-in session: the remembered
// organisation account, password sign-in, sign-in by login QR code (the ticket is polled every
// two seconds), the experience store, sign-out and the end of an expired login.
//
// Every sign-in attempt, mode change, sign-out, expiry and disposal moves `attempt` on; a result
// is used only while the view model is not disposed and its attempt is still the current one,
// otherwise it is dropped without a notification. `changed()` follows every visible change;
// a new `session()` pointer means a new sign-in state.
//
// The asynchronous operations return their task so that a caller may await it; the page does
// not, and every one of them handles its own failures.
class AuthViewModel : public QObject {
    Q_OBJECT

public:
    using ExperienceSessionFactory = std::function<SessionPtr()>;

    static constexpr std::chrono::milliseconds kPollInterval{2000};

    // `server`: the back-end base URL, the key the organisation account is remembered under.
    AuthViewModel(std::shared_ptr<SignInRepository> repository, std::shared_ptr<OrganizationStore> store,
                  ExperienceSessionFactory experienceSession, QString server,
                  std::shared_ptr<Clock> clock = Clock::system(), QObject* parent = nullptr);
    ~AuthViewModel() override;

    const QString& organizationAccount() const noexcept { return organizationAccount_; }
    const std::optional<QString>& notice() const noexcept { return notice_; }
    bool initializing() const noexcept { return initializing_; }
    const SessionPtr& session() const noexcept { return session_; }
    const std::optional<LoginQr>& qr() const noexcept { return qr_; }
    const std::optional<QString>& qrOrganization() const noexcept { return qrOrganization_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    bool busy() const noexcept { return busy_; }
    bool qrMode() const noexcept { return qrMode_; }
    bool disposed() const noexcept { return disposed_; }
    bool polling() const noexcept { return polling_; }
    quint64 attempt() const noexcept { return attempts_.current(); }
    bool isPollTimerActive() const;
    const QString& server() const noexcept { return server_; }

    // Reads the remembered organisation account.
    QCoro::Task<void> initialize();
    // Password sign-in; the page passes the two fields as typed and the organisation trimmed.
    QCoro::Task<void> login(QString username, QString password, QString organization);
    // Switches to the QR panel and creates a login ticket for the organisation.
    QCoro::Task<void> showQr(QString organization);
    // Back to the password form; abandons any sign-in in flight.
    void showPassword();
    // The organisation field was edited by the user.
    void changeOrganization(QString text);
    // Enters the experience store.
    void enterExperience();
    // Signs out here at once, then asks the back end to revoke a live login.
    QCoro::Task<void> logout();
    // Ends the session because the login expired (the back-end client's callback).
    void expire();
    // Drops every later result and deletes the view model from the event loop.
    void dispose();

    // Tests shorten the ticket poll; takes effect at the next ticket.
    void setPollInterval(std::chrono::milliseconds interval) { pollInterval_ = interval; }

signals:
    void changed();

private:
    static bool counts(const QPointer<AuthViewModel>& self, quint64 ticket);
    // A password sign-in or ticket creation starts: busy, no message, a new attempt number.
    quint64 beginAttempt();
    // It ends: its failure becomes the message and busy clears, while the attempt still counts.
    static void endAttempt(const QPointer<AuthViewModel>& self, quint64 ticket, std::exception_ptr failure);
    QCoro::Task<void> remember(QString organization, quint64 ticket);
    QCoro::Task<void> poll(quint64 ticket);
    void startPolling(quint64 ticket);
    void stopPolling();

    std::shared_ptr<SignInRepository> repository_;
    std::shared_ptr<OrganizationStore> store_;
    ExperienceSessionFactory experienceSession_;
    QString server_;
    std::shared_ptr<Clock> clock_;
    std::chrono::milliseconds pollInterval_ = kPollInterval;

    QString organizationAccount_;
    std::optional<QString> notice_;
    bool initializing_ = false;
    quint64 edits_ = 0;
    std::optional<QString> qrOrganization_;
    SessionPtr session_;
    std::optional<LoginQr> qr_;
    std::optional<QString> error_;
    bool busy_ = false;
    bool qrMode_ = false;
    bool disposed_ = false;
    bool polling_ = false;
    OperationCounter attempts_;
    QTimer* pollTimer_ = nullptr;
    quint64 pollTicket_ = 0; // the attempt whose ticket the timer polls
};
