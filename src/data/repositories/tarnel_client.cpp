#include "data/repositories/tarnel_client.h"

#include "core/foundation/detached_task.h"
#include "data/dto/contract_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client_texts.h"
#include "data/repositories/tarnel_envelope.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// The body of a write, readable from its start once. Qt sends a request again by itself when
// the connection closes before any answer has come (a reused keep-alive connection the server
// dropped, or a server that applied the write and lost its reply); a write must never reach the
// back end twice. Qt rewinds the body before each sending: the first rewind, before anything was
// read, succeeds; any later one fails, and Qt then fails the reply instead of repeating it.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return data_.size() - offset_ + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return offset_ >= data_.size() && QIODevice::bytesAvailable() == 0; }
    bool reset() override { return !started_; }

protected:
    qint64 readData(char* out, qint64 most) override {
        const qint64 count = std::min<qint64>(most, data_.size() - offset_);
        if (count <= 0) {
            return offset_ >= data_.size() ? -1 : 0;
        }
        started_ = true;
        std::memcpy(out, data_.constData() + offset_, static_cast<std::size_t>(count));
        offset_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 offset_ = 0;
    bool started_ = false;
};

// A reply body beyond this is not read any further: the contract reader refuses it anyway.
constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

// A reply body up to this size is read on the calling thread; a larger one on a worker, so that
// reading it (about 12 ms per MB) never holds up the UI thread.
constexpr qint64 kDecodeOnThisThreadBytes = 64 * 1024;

// A body read on a worker: the envelope's outcome, or the failure reading it ended with.
struct DecodedReply {
    EnvelopeOutcome outcome;
    std::exception_ptr failure;
};

// Reads the envelope of `body` on a worker thread. The result is shared, not copied: a QFuture
// hands out copies of its value, and a large JSON value is costly to copy.
QFuture<std::shared_ptr<DecodedReply>> decodeOffThread(int status, QByteArray body, bool safe,
                                                       bool authenticated) {
    return QtConcurrent::run([status, body = std::move(body), safe, authenticated] {
        auto decoded = std::make_shared<DecodedReply>();
        try {
            decoded->outcome =
                readEnvelope(status, std::string_view(body.constData(), body.size()), safe, authenticated);
        } catch (...) {
            decoded->failure = std::current_exception();
        }
        return decoded;
    });
}

bool isSafe(const RequestOptions& options) { return !options.post || options.readOnlyPost; }

QUrl buildUrl(const QString& baseUrl, const QString& path, const std::optional<QueryItems>& query) {
    QUrl url(baseUrl + path);
    if (query) {
        // Encoded by hand: QUrlQuery would leave "+" as it is, which servers read as a blank.
        QByteArray encoded;
        for (const auto& [name, value] : *query) {
            if (!encoded.isEmpty()) {
                encoded += '&';
            }
            encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

} // namespace

struct TarnelClient::RawReply {
    bool timedOut = false;
    bool arrived = false; // a status line came back
    bool tooLarge = false;
    int status = 0;
    QByteArray body;
    std::optional<QString> sentWith; // the access token the request carried
};

TarnelClient::TarnelClient(QString baseUrl, std::chrono::milliseconds timeout)
    : baseUrl_(std::move(baseUrl)), timeout_(timeout), transport_(std::make_unique<QNetworkAccessManager>()) {
    // A redirect is never followed: Qt would turn a POST into a GET and carry the Bearer header along.
    transport_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TarnelClient::~TarnelClient() = default;

void TarnelClient::setTokens(const Json& tokens) {
    const QString access = textValue(fieldOf(tokens, "accessToken"));
    accessToken_ = access;
    const QString refresh = textValue(fieldOf(tokens, "refreshToken"));
    refreshToken_ = refresh;
}

void TarnelClient::clearTokens() {
    ++tokenGeneration_;
    refreshing_.reset();
    accessToken_.reset();
    refreshToken_.reset();
}

void TarnelClient::close() {
    clearTokens();
    closed_ = true;
    const auto replies = transport_->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        reply->abort();
    }
}

void TarnelClient::endLogin() {
    clearTokens();
    if (onExpired_) {
        onExpired_();
    }
}

QCoro::Task<Json> TarnelClient::request(QString path, RequestOptions options) {
    auto self = shared_from_this();
    co_return co_await send(std::move(path), std::move(options));
}

QCoro::Task<TarnelClient::RawReply> TarnelClient::transmit(QString path, RequestOptions options) {
    auto self = shared_from_this();
    RawReply raw;
    if (closed_) {
        co_return raw;
    }

    QNetworkRequest request(buildUrl(baseUrl_, path, options.query));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("tenant-id", tenantId_.toUtf8());
    request.setRawHeader("Accept-Language", "zh-CN");
    if (options.authenticated && accessToken_) {
        request.setRawHeader("Authorization", "Bearer " + accessToken_->toUtf8());
        raw.sentWith = accessToken_;
    }

    QNetworkReply* reply = nullptr;
    if (options.post) {
        const QByteArray body = QByteArray::fromStdString(options.body ? options.body->dump() : std::string("{}"));
        if (isSafe(options)) {
            reply = transport_->post(request, body);
        } else {
            request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
            auto* once = new OneShotBody(body);
            reply = transport_->post(request, once);
            once->setParent(reply);
        }
    } else {
        reply = transport_->get(request);
    }

    // The state the reply's handlers write into outlives them: they are all parented to the reply.
    auto state = std::make_shared<RawReply>();
    QPointer<QNetworkReply> guard(reply);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state] {
        state->body += reply->readAll();
        if (state->body.size() > kMaxBodyBytes && !state->tooLarge) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    deadline->start(timeout_);

    co_await reply;

    if (guard) {
        deadline->stop();
        if (!state->tooLarge && reply->isOpen()) {
            state->body += reply->readAll();
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        state->arrived = status.isValid();
        state->status = status.toInt();
        reply->deleteLater();
    }
    state->sentWith = std::move(raw.sentWith);
    raw = std::move(*state);
    co_return raw;
}

QCoro::Task<Json> TarnelClient::send(QString path, RequestOptions options, bool checkGeneration) {
    auto self = shared_from_this();
    const bool safe = isSafe(options);
    const quint64 generation = tokenGeneration_;

    RawReply raw = co_await transmit(path, options);

    if (raw.timedOut) {
        throw AppFailure(safe ? ClientText::kTimeoutSafe : ClientText::kTimeoutUnsafe);
    }
    if (!raw.arrived) {
        throw AppFailure(safe ? ClientText::kTransportSafe : ClientText::kTransportUnsafe);
    }
    if (checkGeneration && tokenGeneration_ != generation) {
        throw AppFailure(ClientText::kGenerationMoved);
    }
    if (raw.tooLarge && raw.status != 401 && raw.status != 403 && raw.status != 404 && raw.status < 500) {
        throw AppFailure(safe ? ClientText::kUnreadableSafe : ClientText::kUnreadableUnsafe);
    }

    EnvelopeOutcome outcome;
    if (raw.body.size() <= kDecodeOnThisThreadBytes) {
        outcome = readEnvelope(raw.status, std::string_view(raw.body.constData(), raw.body.size()), safe,
                               options.authenticated);
    } else {
        // Made in its own statement: GCC 12 destroys a closure written inside a co_await twice.
        QFuture<std::shared_ptr<DecodedReply>> decoding =
            decodeOffThread(raw.status, std::move(raw.body), safe, options.authenticated);
        const std::shared_ptr<DecodedReply> decoded = co_await decoding;
        // The login may have moved on while the reply was read.
        if (checkGeneration && tokenGeneration_ != generation) {
            throw AppFailure(ClientText::kGenerationMoved);
        }
        if (decoded->failure) {
            std::rethrow_exception(decoded->failure);
        }
        outcome = std::move(decoded->outcome);
    }
    if (outcome.unauthorized) {
        co_return co_await unauthorized(std::move(path), std::move(options), std::move(raw.sentWith));
    }
    co_return std::move(outcome.data);
}

QCoro::Task<Json> TarnelClient::unauthorized(QString path, RequestOptions options, std::optional<QString> sentWith) {
    auto self = shared_from_this();
    if (!options.authenticated || !isSafe(options) || !options.retryRead || !refreshToken_) {
        if (options.authenticated) {
            endLogin();
        }
        throw AppFailure(ClientText::kLoginExpired, 401);
    }

    // Join the renewal in flight; start one only when the refused token is still the current
    // one. A call that went out before a renewal that has finished since was refused for the
    // old token: it repeats with the new one, renewing nothing (a second renewal would retire
    // the token the other calls use now).
    std::shared_ptr<Renewal> renewal = refreshing_;
    if (!renewal && sentWith == accessToken_) {
        renewal = std::make_shared<Renewal>(ClientText::kGenerationMoved);
        refreshing_ = renewal;
        runDetached("token renewal", runRenewal(self, renewal));
    }
    if (renewal) {
        try {
            co_await renewal->wait();
        } catch (...) {
            if (refreshing_ == renewal) {
                refreshing_.reset();
            }
            throw;
        }
        if (refreshing_ == renewal) {
            refreshing_.reset();
        }
    }

    RequestOptions repeat = std::move(options);
    repeat.authenticated = true;
    repeat.retryRead = false;
    co_return co_await send(std::move(path), std::move(repeat));
}

QCoro::Task<void> TarnelClient::runRenewal(std::shared_ptr<TarnelClient> self, std::shared_ptr<Renewal> renewal) {
    try {
        co_await self->refresh();
        renewal->resolve({});
    } catch (...) {
        renewal->fail(std::current_exception());
    }
}

QCoro::Task<void> TarnelClient::refresh() {
    auto self = shared_from_this();
    const quint64 generation = tokenGeneration_;
    try {
        RequestOptions options;
        options.authenticated = false;
        options.post = true;
        options.query = QueryItems{{QStringLiteral("refreshToken"), refreshToken_.value_or(QString())}};
        // The renewal checks the generation itself, with its own text.
        const Json data =
            co_await send(QString::fromLatin1(BackendPath::kRefreshToken), std::move(options), false);
        if (tokenGeneration_ != generation) {
            throw AppFailure(ClientText::kRenewalGenerationMoved);
        }
        setTokens(objectValue(data));
    } catch (const AppFailure&) {
        if (tokenGeneration_ == generation) {
            endLogin();
        }
        throw;
    }
}
