#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>

// Signed in against the back end, or running the in-memory experience store.
enum class SessionMode { live, experience };

// "SessionMode.live" / "SessionMode.experience".
QString sessionModeText(SessionMode mode);

// Who is signed in.
struct OperatorIdentity {
    QString id;          // the back end's admin user id
    QString displayName;
    QString role;        // label; every live sign-in gets "门店员工"
};

// A store the account may open.
struct StoreIdentity {
    QString id;
    QString merchantId;
    QString name;
    QString address;
    bool open = false;   // the back end's status is "OPEN"
};

// The permission texts the application checks.
struct Permission {
    static constexpr QStringView wildcard = u"*:*:*";
    static constexpr QStringView warehouseQuery = u"movik:warehouse:query";
    // Granted only by itself, never by the wildcard.
    static constexpr QStringView payOrderQuery = u"pay:order:query";
    static constexpr QStringView onlineQuery = u"movik:online:query";
    static constexpr QStringView onlineConfig = u"movik:online:config";
    static constexpr QStringView onlinePrint = u"movik:online:print";
    static constexpr QStringView onlineReport = u"movik:online:report";
    static constexpr QStringView tradeOrderQuery = u"trade:order:query";
    static constexpr QStringView cashierQuery = u"movik:cashier:query";
    static constexpr QStringView productSpuQuery = u"product:spu:query";
    static constexpr QStringView memberUserQuery = u"member:user:query";
    static constexpr QStringView cashierOrderCreate = u"movik:cashier:order-create";
    // The only permission of an experience session: no live check ever passes there.
    static constexpr QStringView experience = u"experience";
};

// The signed-in state. Never changed after it is made: a new sign-in makes a new session, and
// sessions are told apart by identity, so they are passed around as SessionPtr.
class Session {
public:
    Session(SessionMode mode, OperatorIdentity operatorIdentity, QList<StoreIdentity> stores,
            QSet<QString> permissions);

    SessionMode mode() const noexcept { return mode_; }
    bool isLive() const noexcept { return mode_ == SessionMode::live; }
    bool isExperience() const noexcept { return mode_ == SessionMode::experience; }
    const OperatorIdentity& operatorIdentity() const noexcept { return operator_; }
    // The stores the account may open, in the order the back end gave them.
    const QList<StoreIdentity>& stores() const noexcept { return stores_; }
    const QSet<QString>& permissions() const noexcept { return permissions_; }

    // True when the set holds the permission or the wildcard "*:*:*"; "pay:order:query" is
    // granted only by itself.
    bool has(QStringView permission) const;
    // May sell at the counter: all four selling permissions.
    bool canSell() const;

private:
    const SessionMode mode_;
    const OperatorIdentity operator_;
    const QList<StoreIdentity> stores_;
    const QSet<QString> permissions_;
};

using SessionPtr = std::shared_ptr<const Session>;

// A password sign-in. The password lives only until the sign-in request is built.
struct LoginRequest {
    QString username;
    QString password;
    QString tenantId;
};

// A login ticket: `qrContent` is drawn as the QR code; `qrcodeId` and `secret` identify the
// ticket when it is polled.
struct LoginQr {
    QString qrcodeId;
    QString secret;
    QString qrContent;
    QDateTime expiresAt; // local time: received plus "expiresIn" seconds
};
