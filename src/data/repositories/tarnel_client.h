#pragma once

#include "core/foundation/shared_result.h"
#include "data/dto/contract_json.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;

// Query parameters in the order they are sent.
using QueryItems = std::vector<std::pair<QString, QString>>;

struct RequestOptions {
    bool authenticated = true;
    std::optional<Json> body;        // POST body; "{}" when none
    bool post = false;               // false: GET
    std::optional<QueryItems> query; // none: no query string
    bool readOnlyPost = false;       // a POST that only reads: safe like a GET
    bool retryRead = true;           // may renew the token and repeat once on 401

    // A GET with its query.
    static RequestOptions read(QueryItems query, bool authenticated = true) {
        RequestOptions options;
        options.query = std::move(query);
        options.authenticated = authenticated;
        return options;
    }
    // A POST that changes something: the body's keys go out in the order they were added.
    static RequestOptions write(Json body, bool authenticated = true) {
        RequestOptions options;
        options.post = true;
        options.body = std::move(body);
        options.authenticated = authenticated;
        return options;
    }
};

// The one way to the back end: JSON over HTTPS in an envelope {code, msg, data}. Owns the
// tokens, renews an expired access token once for all waiting callers and reports an ended
// login through onExpired. Always owned by a std::shared_ptr: every call keeps it alive.
class TarnelClient : public std::enable_shared_from_this<TarnelClient> {
  public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{18000};

    explicit TarnelClient(QString baseUrl, std::chrono::milliseconds timeout = kDefaultTimeout);
    ~TarnelClient();
    TarnelClient(const TarnelClient&) = delete;
    TarnelClient& operator=(const TarnelClient&) = delete;

    static std::shared_ptr<TarnelClient> create(QString baseUrl,
                                                std::chrono::milliseconds timeout = kDefaultTimeout) {
        return std::make_shared<TarnelClient>(std::move(baseUrl), timeout);
    }

    // Returns the envelope's "data" (null when absent) or throws AppFailure.
    QCoro::Task<Json> request(QString path, RequestOptions options = {});

    // Stores {"accessToken", "refreshToken"}; the access token first. Throws when either is not a text.
    void setTokens(const Json& tokens);
    // Starts a new token generation, forgets the renewal in flight and drops both tokens.
    void clearTokens();
    // clearTokens, then closes the transport: calls in flight end, later calls fail.
    void close();

    const QString& baseUrl() const noexcept { return baseUrl_; }
    const QString& tenantId() const noexcept { return tenantId_; }
    void setTenantId(QString tenantId) { tenantId_ = std::move(tenantId); }
    const std::optional<QString>& accessToken() const noexcept { return accessToken_; }
    bool hasRefreshToken() const noexcept { return refreshToken_.has_value(); }
    quint64 tokenGeneration() const noexcept { return tokenGeneration_; }
    bool isRenewing() const noexcept { return refreshing_ != nullptr; }
    void setOnExpired(std::function<void()> onExpired) { onExpired_ = std::move(onExpired); }

  private:
    struct RawReply;
    using Renewal = SharedResult<std::monostate>;

    QCoro::Task<Json> send(QString path, RequestOptions options, bool checkGeneration = true);
    QCoro::Task<RawReply> transmit(QString path, RequestOptions options);
    // `sentWith` is the access token the call carried (none when it carried none).
    QCoro::Task<Json> unauthorized(QString path, RequestOptions options, std::optional<QString> sentWith);
    QCoro::Task<void> refresh();
    static QCoro::Task<void> runRenewal(std::shared_ptr<TarnelClient> self, std::shared_ptr<Renewal> renewal);
    void endLogin();

    QString baseUrl_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<QNetworkAccessManager> transport_;
    bool closed_ = false;
    QString tenantId_ = QStringLiteral("1");
    std::optional<QString> accessToken_;
    std::optional<QString> refreshToken_;
    std::shared_ptr<Renewal> refreshing_;
    std::function<void()> onExpired_;
    quint64 tokenGeneration_ = 0;
};
